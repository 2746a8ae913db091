#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;

// A colour with straight alpha, 0..1 per channel.
struct Colour {
    float r { 0 }, g { 0 }, b { 0 }, a { 1 };

    // "#RRGGBB" or "#RRGGBBAA"; opaque black for anything else.
    static Colour FromHex(std::string const& hex);
    Colour WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    Colour Mix(Colour const& other, float t) const;
    Colour Lighter(float t) const { return Mix({ 1, 1, 1, a }, t); }
    Colour Darker(float t) const { return Mix({ 0, 0, 0, a }, t); }
    Colour Grey() const;
};

// An RGBA picture drawn with anti-aliased shapes: each shape is a signed distance, so edges get their
// coverage from the distance instead of from supersampling.
class PixelCanvas {
public:
    PixelCanvas(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::vector<std::uint8_t> const& Pixels() const { return m_Pixels; }

    void Blend(int x, int y, Colour const& colour, float coverage);
    // A vertical gradient over the whole picture, top to bottom.
    void VerticalGradient(Colour const& top, Colour const& bottom);
    void RoundedRect(float x, float y, float w, float h, float radius, Colour const& fill);
    // Only the outline, thickness pixels wide, inside the rectangle.
    void RoundedRectOutline(float x, float y, float w, float h, float radius, float thickness, Colour const& stroke);
    void Circle(float cx, float cy, float radius, Colour const& fill);
    void Ring(float cx, float cy, float radius, float thickness, Colour const& stroke);
    void Ellipse(float cx, float cy, float rx, float ry, Colour const& fill);
    // Everything below y, with a soft edge; the ground and the sea of a scene.
    void Band(float y0, float y1, Colour const& fill);
    void Text(_TTF_Font* font, std::string const& utf8, float cx, float cy, Colour const& colour);
    // The picture in grey, for the locked and the not-yet-earned states.
    void Desaturate(float amount);

    // Copies this picture into target at (x, y).
    void CopyInto(PixelCanvas& target, int x, int y) const;

private:
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Pixels;
};
