/*
 * Draws anti-aliased shapes and text into an 8-bit RGBA buffer with straight alpha. A shape method
 * computes each pixel centre's signed distance to its edge, Coverage turns that into 0..1, and
 * Blend composites the colour over what is already there, so the order of calls is the order of
 * layers. Desaturate and CopyInto work on the stored bytes directly, without blending. Drawing
 * outside the canvas is clipped.
 */
#include "tools/atlasgen/PixelCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace {

// Coverage falls from 1 to 0 across one pixel: d = -0.5 gives 1, d = 0 on the edge gives 0.5, and
// d = 0.5 gives 0.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Coverage of a pixel whose centre lies d pixels outside a shape (negative: inside).
float Coverage(float d) { return Clamp01(0.5f - d); }

// Signed distance to the outline, negative inside. The point is folded into one quadrant and
// measured against the rectangle shrunk by radius, then radius is taken off again. For a 10x10
// rectangle with radius 2, the centre gives -3 - 2 = -5, and the sharp corner gives hypot(2, 2) -
// 2, about 0.83, so it lies outside.
float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float radius)
{
    float const hw = w * 0.5f, hh = h * 0.5f;
    // A radius above half the shorter side would turn the inner rectangle inside out; capped, it
    // gives a pill shape.
    radius = std::min({ radius, hw, hh });
    float const qx = std::abs(px - (x + hw)) - (hw - radius);
    float const qy = std::abs(py - (y + hh)) - (hh - radius);
    float const outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

Colour Colour::FromHex(std::string const& hex)
{
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#')
        return {};
    float channel[4] { 0, 0, 0, 1 };
    // Seven characters fill three channels and leave alpha at 1; nine fill the fourth too.
    // "#FF8000" gives 1, 0.502, 0, 1.
    for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        int const hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0)
            return {};
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return { channel[0], channel[1], channel[2], channel[3] };
}

// Linear from this colour at t = 0 to other at t = 1, alpha included; t is not clamped.
Colour Colour::Mix(Colour const& other, float t) const
{
    return { r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t };
}

Colour Colour::Grey() const
{
    float const y = 0.3f * r + 0.59f * g + 0.11f * b;
    return { y, y, y, a };
}

PixelCanvas::PixelCanvas(int width, int height)
    : m_Width(width)
    , m_Height(height)
    , m_Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0)
{
}

// Source-over compositing for straight alpha, with coverage scaling the colour's own alpha. White
// at coverage 0.5 over an empty pixel stays white with alpha 128; over opaque black it becomes mid
// grey with alpha 255.
void PixelCanvas::Blend(int x, int y, Colour const& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    float const sa = Clamp01(colour.a * coverage);
    if (sa <= 0)
        return;
    std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)) * 4];
    float const da = p[3] / 255.0f;
    float const oa = sa + da * (1 - sa);
    float const src[3] { colour.r, colour.g, colour.b };
    for (int i = 0; i < 3; ++i) {
        float const dc = p[i] / 255.0f;
        // The weighted sum is premultiplied, so it is divided by the resulting alpha to get back
        // to the straight colour that the buffer stores.
        float const oc = oa > 0 ? (src[i] * sa + dc * da * (1 - sa)) / oa : 0;
        p[i] = static_cast<std::uint8_t>(std::lround(Clamp01(oc) * 255));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(Clamp01(oa) * 255));
}

void PixelCanvas::VerticalGradient(Colour const& top, Colour const& bottom)
{
    for (int y = 0; y < m_Height; ++y) {
        // The last row reaches bottom exactly; a canvas one row high takes top, which avoids
        // dividing by zero.
        Colour const c = top.Mix(bottom, m_Height > 1 ? static_cast<float>(y) / static_cast<float>(m_Height - 1) : 0);
        for (int x = 0; x < m_Width; ++x)
            Blend(x, y, c, 1);
    }
}

void PixelCanvas::RoundedRect(float x, float y, float w, float h, float radius, Colour const& fill)
{
    // The scanned box is a little larger than the shape, to take in its soft edge, and is clamped
    // to the canvas.
    int const x0 = std::max(0, static_cast<int>(x) - 1), x1 = std::min(m_Width, static_cast<int>(x + w) + 2);
    int const y0 = std::max(0, static_cast<int>(y) - 1), y1 = std::min(m_Height, static_cast<int>(y + h) + 2);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            Blend(px, py, fill, Coverage(RoundedRectDistance(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, x, y, w, h, radius)));
}

void PixelCanvas::RoundedRectOutline(float x, float y, float w, float h, float radius, float thickness, Colour const& stroke)
{
    int const x0 = std::max(0, static_cast<int>(x) - 1), x1 = std::min(m_Width, static_cast<int>(x + w) + 2);
    int const y0 = std::max(0, static_cast<int>(y) - 1), y1 = std::min(m_Height, static_cast<int>(y + h) + 2);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float const d = RoundedRectDistance(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, x, y, w, h, radius);
            // The second term cuts away the inside. With thickness 4, d = -2 is fully covered,
            // while d = -6 gives Coverage(2) = 0.
            Blend(px, py, stroke, std::min(Coverage(d), Coverage(-d - thickness)));
        }
}

void PixelCanvas::Circle(float cx, float cy, float radius, Colour const& fill)
{
    Ellipse(cx, cy, radius, radius, fill);
}

// The radius is that of the outer edge and the stroke grows inwards: radius 20 with thickness 3
// covers distances from 17 to 20.
void PixelCanvas::Ring(float cx, float cy, float radius, float thickness, Colour const& stroke)
{
    int const x0 = std::max(0, static_cast<int>(cx - radius) - 1), x1 = std::min(m_Width, static_cast<int>(cx + radius) + 2);
    int const y0 = std::max(0, static_cast<int>(cy - radius) - 1), y1 = std::min(m_Height, static_cast<int>(cy + radius) + 2);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float const d = std::hypot(static_cast<float>(px) + 0.5f - cx, static_cast<float>(py) + 0.5f - cy) - radius;
            Blend(px, py, stroke, std::min(Coverage(d), Coverage(-d - thickness)));
        }
}

// The distance is measured in units of the radii and scaled back by the smaller one. That is exact
// for a circle; for a long ellipse it is an estimate that softens the edge along the longer axis.
// Both radii must be non-zero, as they divide.
void PixelCanvas::Ellipse(float cx, float cy, float rx, float ry, Colour const& fill)
{
    int const x0 = std::max(0, static_cast<int>(cx - rx) - 1), x1 = std::min(m_Width, static_cast<int>(cx + rx) + 2);
    int const y0 = std::max(0, static_cast<int>(cy - ry) - 1), y1 = std::min(m_Height, static_cast<int>(cy + ry) + 2);
    float const scale = std::min(rx, ry);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float const nx = (static_cast<float>(px) + 0.5f - cx) / rx, ny = (static_cast<float>(py) + 0.5f - cy) / ry;
            Blend(px, py, fill, Coverage((std::hypot(nx, ny) - 1) * scale));
        }
}

void PixelCanvas::Band(float y0, float y1, Colour const& fill)
{
    for (int py = std::max(0, static_cast<int>(y0) - 1); py < std::min(m_Height, static_cast<int>(y1) + 1); ++py) {
        float const centre = static_cast<float>(py) + 0.5f;
        // One coverage serves the whole row, limited by the nearer edge: with y0 = 10.5, row 10
        // has its centre on the edge and is drawn at half strength.
        float const coverage = std::min(Coverage(y0 - centre), Coverage(centre - y1));
        for (int px = 0; px < m_Width; ++px)
            Blend(px, py, fill, coverage);
    }
}

void PixelCanvas::Text(_TTF_Font* font, std::string const& utf8, float cx, float cy, Colour const& colour)
{
    if (!font || utf8.empty())
        return;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color { 255, 255, 255, 255 });
    if (!rendered)
        return;
    // RGBA32 fixes the byte order on any platform, so the alpha byte is at offset 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
        return;
    int const left = static_cast<int>(std::lround(cx - static_cast<float>(rgba->w) * 0.5f));
    int const top = static_cast<int>(std::lround(cy - static_cast<float>(rgba->h) * 0.5f));
    auto const* pixels = static_cast<std::uint8_t const*>(rgba->pixels);
    // The text was rendered white and only its alpha is used, as coverage, so the colour comes
    // from the argument. Rows are stepped by pitch, which may exceed four bytes per pixel times
    // the width.
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            Blend(left + x, top + y, colour, pixels[y * rgba->pitch + x * 4 + 3] / 255.0f);
    SDL_FreeSurface(rgba);
}

void PixelCanvas::Desaturate(float amount)
{
    for (std::size_t i = 0; i < m_Pixels.size(); i += 4) {
        // The grey value is taken before the channels are overwritten. An amount of 0 changes
        // nothing, 1 gives full grey, and alpha is kept.
        float const y = 0.3f * m_Pixels[i] + 0.59f * m_Pixels[i + 1] + 0.11f * m_Pixels[i + 2];
        for (int c = 0; c < 3; ++c)
            m_Pixels[i + c] = static_cast<std::uint8_t>(std::lround(m_Pixels[i + c] + (y - m_Pixels[i + c]) * amount));
    }
}

void PixelCanvas::CopyInto(PixelCanvas& target, int x, int y) const
{
    for (int row = 0; row < m_Height; ++row) {
        if (y + row < 0 || y + row >= target.m_Height)
            continue;
        for (int col = 0; col < m_Width; ++col) {
            if (x + col < 0 || x + col >= target.m_Width)
                continue;
            std::size_t const from = (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(col)) * 4;
            std::size_t const to = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(target.m_Width) + static_cast<std::size_t>(x + col)) * 4;
            // All four bytes replace the target's, so transparent pixels of this picture erase
            // what was there.
            std::copy_n(&m_Pixels[from], 4, &target.m_Pixels[to]);
        }
    }
}
