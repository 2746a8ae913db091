#pragma once

#include "engine/core/Math.h"

#include <cmath>
#include <string>

namespace engine {

// How a tweened value of type T moves between two ends, and how it snaps to whole numbers.
template<typename T>
struct TweenValue;

template<>
struct TweenValue<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Snap(float v) { return std::round(v); }
};

template<>
struct TweenValue<Vec2> {
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }
    static Vec2 Snap(Vec2 v) { return { std::round(v.x), std::round(v.y) }; }
};

template<>
struct TweenValue<Vec3> {
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t }; }
    static Vec3 Snap(Vec3 v) { return { std::round(v.x), std::round(v.y), std::round(v.z) }; }
};

template<>
struct TweenValue<Color> {
    static Color Lerp(Color a, Color b, float t)
    {
        return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
    }
    static Color Snap(Color v) { return v; }
};

// A typewriter: the end text is written over the start text, one character (code point) at a time.
template<>
struct TweenValue<std::string> {
    static std::string Lerp(std::string const& a, std::string const& b, float t);
    static std::string const& Snap(std::string const& v) { return v; }
    // The number of code points of UTF-8 text.
    static std::size_t Length(std::string const& text);
};

}
