/*
 * Value types for UI geometry and colour: vectors, a rectangle and a plane transform. Points pass
 * through Affine2, whose products chain nested transforms and whose inverse leads back to local
 * coordinates. Comparisons are exact on floats, with no tolerance.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x { 0 };
    float y { 0 };

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) { }

    constexpr Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return { a.x * b.x, a.y * b.y }; }
    // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 LerpPerAxis(Vec2 a, Vec2 b, Vec2 t) { return { a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y }; }
};

struct Vec3 {
    float x { 0 };
    float y { 0 };
    float z { 0 };

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) { }
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) { }

    constexpr Vec2 XY() const { return { x, y }; }
    constexpr Vec3 operator+(Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator-(Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr bool operator==(const Vec3&) const = default;
};

// Channels default to opaque white, unlike Clear, where alpha is zero too.
struct Color {
    float r { 1 };
    float g { 1 };
    float b { 1 };
    float a { 1 };

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    static constexpr Color Clear() { return { 0, 0, 0, 0 }; }
};

// Axis-aligned rectangle: position is the lower-left corner (y grows upwards, as UI layout does).
struct Rect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    constexpr Vec2 Min() const { return { x, y }; }
    constexpr Vec2 Max() const { return { x + width, y + height }; }
    constexpr Vec2 Size() const { return { width, height }; }
    constexpr Vec2 Center() const { return { x + width * 0.5f, y + height * 0.5f }; }
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both, and a rectangle of zero size still contains its own corner.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2-D affine transform (rotation, scale and translation in the plane), row-major 2x3.
struct Affine2 {
    float a { 1 }, b { 0 }, tx { 0 };
    float c { 0 }, d { 1 }, ty { 0 };

    // Scales first, then rotates counter-clockwise, then translates. With t (10, 0), 90 degrees
    // and s (2, 1), the point (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 2),
    // up to rounding.
    static Affine2 FromTRS(Vec2 t, float rotationDegrees, Vec2 s)
    {
        float const rad = rotationDegrees * 3.14159265358979323846f / 180.f;
        float const cs = std::cos(rad);
        float const sn = std::sin(rad);
        return { cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y };
    }

    constexpr Vec2 Apply(Vec2 p) const { return { a * p.x + b * p.y + tx, c * p.x + d * p.y + ty }; }
    // Leaves out the translation, as suits directions and offsets, which have no position.
    constexpr Vec2 ApplyVector(Vec2 v) const { return { a * v.x + b * v.y, c * v.x + d * v.y }; }

    // The right-hand transform acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)) up to
    // rounding, so a parent goes on the left of its child.
    constexpr Affine2 operator*(const Affine2& o) const
    {
        return { a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                 c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty };
    }

    Affine2 Inverse() const
    {
        float const det = a * d - b * c;
        // A transform flattened by a zero scale has no inverse; the caller gets the identity
        // instead of infinities.
        if (det == 0)
            return {};
        float const id = 1.f / det;
        Affine2 r { d * id, -b * id, 0, -c * id, a * id, 0 };
        // The translation is undone through the already inverted linear part. For scale 2 and tx
        // 10, r.a is 0.5 and r.tx is -5, so x = 20 maps back to 5.
        r.tx = -(r.a * tx + r.b * ty);
        r.ty = -(r.c * tx + r.d * ty);
        return r;
    }

    // Taken from the image of the x axis alone, so a negative x scale reads as an extra half turn.
    float RotationDegrees() const { return std::atan2(c, a) * 180.f / 3.14159265358979323846f; }
    // Column lengths are never negative, so mirroring is lost: a scale of (-2, 3) reads as (2, 3).
    Vec2 LossyScale() const { return { std::sqrt(a * a + c * c), std::sqrt(b * b + d * d) }; }
};

}
