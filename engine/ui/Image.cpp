/*
 * Builds the mesh of sprite and raw texture images. PopulateMesh takes the local rectangle, fits
 * it to the sprite's proportions where that is asked for, and passes it to the builder for the
 * image type. Sliced and tiled images fall back to one plain quad when the sprite lacks what they
 * need, and fills that are neither horizontal nor vertical go on to the radial builder. The
 * builders are const and just append to the mesh, with y pointing up. RawImage has no types: it
 * draws one quad from a part of its texture.
 */
#include "engine/ui/Image.h"

#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/render/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// A tiled image of a tiny sprite over a huge rectangle must not build millions of quads.
constexpr int kMAX_TILES = 4096;
constexpr float kPI = 3.14159265358979323846f;

}

// Axis 0 takes the width and axis 1 the height. Without a sprite the rectangle keeps its size.
void Image::SetNativeSize()
{
    if (!m_Sprite)
        return;
    if (RectTransform* rect = GetRectTransform()) {
        rect->SetSizeWithCurrentAnchors(0, m_Sprite->rect.width);
        rect->SetSizeWithCurrentAnchors(1, m_Sprite->rect.height);
    }
}

// The pointer is borrowed from the sprite, which keeps its hold on the texture.
Texture const* Image::MainTexture() const
{
    return m_Sprite ? m_Sprite->texture.get() : nullptr;
}

// Maps a point to texture coordinates by its fraction of the rectangle passed in. Callers that
// draw a part must pass the whole rectangle, or the sprite is squeezed into that part.
Vec2 Image::UVAt(Rect rect, Vec2 point) const
{
    // A side of zero length gives fraction 0 instead of a division by zero.
    Vec2 const fraction { rect.width != 0 ? (point.x - rect.x) / rect.width : 0, rect.height != 0 ? (point.y - rect.y) / rect.height : 0 };
    return m_Sprite ? m_Sprite->UV(fraction) : Vec2 { fraction.x, 1 - fraction.y };
}

// The context goes unused: the mesh depends on the rectangle and the component's fields, which is
// what lets KeepsMesh return true.
void Image::PopulateMesh(UIMesh& mesh, GraphicContext const&)
{
    Rect rect = LocalRect();
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // Sliced and tiled images are left out because they fill any proportions without stretching
    // the whole sprite.
    if (m_PreserveAspect && m_Sprite && m_Sprite->rect.width > 0 && m_Sprite->rect.height > 0 && m_Type != kTYPE::Sliced && m_Type != kTYPE::Tiled) {
        float const spriteAspect = m_Sprite->rect.width / m_Sprite->rect.height;
        float const rectAspect = rect.width / rect.height;
        RectTransform const* transform = GetRectTransform();
        Vec2 const pivot = transform ? transform->Pivot() : Vec2 { 0.5f, 0.5f };
        if (spriteAspect > rectAspect) {
            float const height = rect.width / spriteAspect;
            // The pivot shares out the spare space. A 200 by 100 sprite in a 100 by 100 rectangle
            // gets height 50, and a pivot of 0.5 moves it up by 25.
            rect.y += (rect.height - height) * pivot.y;
            rect.height = height;
        } else {
            float const width = rect.height * spriteAspect;
            rect.x += (rect.width - width) * pivot.x;
            rect.width = width;
        }
    }
    switch (m_Type) {
    case kTYPE::Simple: AddSimple(mesh, rect); break;
    case kTYPE::Sliced: AddSliced(mesh, rect); break;
    case kTYPE::Tiled: AddTiled(mesh, rect); break;
    case kTYPE::Filled: AddFilled(mesh, rect); break;
    }
}

void Image::AddSimple(UIMesh& mesh, Rect rect) const
{
    mesh.AddQuad(rect.Min(), rect.Max(), m_Color, UVAt(rect, rect.Min()), UVAt(rect, rect.Max()));
}

void Image::AddSliced(UIMesh& mesh, Rect rect) const
{
    if (!m_Sprite || !m_Sprite->HasBorder()) {
        AddSimple(mesh, rect);
        return;
    }
    auto const& border = m_Sprite->border; // left, bottom, right, top
    float left = border[0];
    float bottom = border[1];
    float right = border[2];
    float top = border[3];
    // A rectangle smaller than its borders shrinks them in proportion, so the corners never overlap.
    if (left + right > rect.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3, so both become 20 and the middle
        // column has no width left.
        float const k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        float const k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    Sprite const& sprite = *m_Sprite;
    float const xs[4] = { rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width };
    float const ys[4] = { rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height };
    // Texture cuts use the unshrunk borders, so a shrunk corner still shows its whole part of the
    // sprite, scaled down.
    float const us[4] = { 0, border[0] / sprite.rect.width, 1 - border[2] / sprite.rect.width, 1 };
    float const vs[4] = { 0, border[1] / sprite.rect.height, 1 - border[3] / sprite.rect.height, 1 };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !m_FillCenter)
                continue;
            // Skips cells without area, which come from a zero border or from borders that use up
            // the whole side.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;
            mesh.AddQuad({ xs[i], ys[j] }, { xs[i + 1], ys[j + 1] }, m_Color, sprite.UV({ us[i], vs[j] }), sprite.UV({ us[i + 1], vs[j + 1] }));
        }
}

void Image::AddTiled(UIMesh& mesh, Rect rect) const
{
    if (!m_Sprite || m_Sprite->rect.width <= 0 || m_Sprite->rect.height <= 0) {
        AddSimple(mesh, rect);
        return;
    }
    float tileWidth = m_Sprite->rect.width;
    float tileHeight = m_Sprite->rect.height;
    float const columns = std::ceil(rect.width / tileWidth);
    float const rows = std::ceil(rect.height / tileHeight);
    // Both sides grow by the square root of the excess. At 128 by 128 tiles the count is 16384,
    // four times the limit, so tiles double in size and 64 by 64 remain.
    if (columns * rows > kMAX_TILES) {
        float const grow = std::sqrt(columns * rows / kMAX_TILES);
        tileWidth *= grow;
        tileHeight *= grow;
    }
    // Tiles start at the bottom-left, so the ones cut short lie along the right and top edges.
    for (float y = rect.y; y < rect.y + rect.height; y += tileHeight) {
        float const y1 = std::min(y + tileHeight, rect.y + rect.height);
        for (float x = rect.x; x < rect.x + rect.width; x += tileWidth) {
            float const x1 = std::min(x + tileWidth, rect.x + rect.width);
            // The last tile of a row or column shows only the part of the sprite that fits.
            mesh.AddQuad({ x, y }, { x1, y1 }, m_Color, m_Sprite->UV({ 0, 0 }), m_Sprite->UV({ (x1 - x) / tileWidth, (y1 - y) / tileHeight }));
        }
    }
}

void Image::AddFilled(UIMesh& mesh, Rect rect) const
{
    if (m_FillAmount <= 0)
        return;
    if (m_FillMethod == kFILL_METHOD::Horizontal || m_FillMethod == kFILL_METHOD::Vertical) {
        Rect part = rect;
        if (m_FillMethod == kFILL_METHOD::Horizontal) {
            part.width = rect.width * m_FillAmount;
            if (m_FillOrigin == 1)
                part.x = rect.x + rect.width - part.width;
        } else {
            part.height = rect.height * m_FillAmount;
            if (m_FillOrigin == 1)
                part.y = rect.y + rect.height - part.height;
        }
        // Coordinates come from the whole rectangle, so the sprite is uncovered, not squeezed.
        // With width 200, amount 0.25 and origin 1, the part is 50 wide, starts 150 in and shows
        // fractions 0.75 to 1.
        mesh.AddQuad(part.Min(), part.Max(), m_Color, UVAt(rect, part.Min()), UVAt(rect, part.Max()));
        return;
    }
    AddRadial(mesh, rect);
}

void Image::AddRadial(UIMesh& mesh, Rect rect) const
{
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -1 becomes 3. This keeps the table lookups in range.
    int const origin = ((m_FillOrigin % 4) + 4) % 4;
    Vec2 const min = rect.Min();
    Vec2 const max = rect.Max();
    Vec2 const centre = rect.Center();
    Vec2 pole;
    float start = 0; // degrees, counter-clockwise from +x; the clockwise sweep runs towards smaller angles
    float sweep = 0;
    switch (m_FillMethod) {
    case kFILL_METHOD::Radial90: {
        Vec2 const corners[4] = { min, { min.x, max.y }, max, { max.x, min.y } };
        // From the bottom-left corner the clockwise sweep runs from 90 (up) to 0 (right), which
        // stays inside the rectangle. The other corners follow clockwise, in the same order as
        // their poles.
        float const starts[4] = { 90, 0, -90, 180 };
        pole = corners[origin];
        start = starts[origin];
        sweep = 90;
        break;
    }
    case kFILL_METHOD::Radial180: {
        Vec2 const edges[4] = { { centre.x, min.y }, { min.x, centre.y }, { centre.x, max.y }, { max.x, centre.y } };
        float const starts[4] = { 180, 90, 0, -90 };
        pole = edges[origin];
        start = starts[origin];
        sweep = 180;
        break;
    }
    default: {
        float const starts[4] = { -90, 180, 90, 0 };
        pole = centre;
        start = starts[origin];
        sweep = 360;
        break;
    }
    }
    // Counter-clockwise fills start from the other end of the same sweep (for the full circle: the same
    // direction, turning the other way).
    float direction = -1;
    if (!m_FillClockwise) {
        direction = 1;
        // A bottom-left quarter then starts at 0 and turns up to 90, covering the same area from
        // its other end.
        if (sweep < 360)
            start -= sweep;
    }
    float const amount = sweep * m_FillAmount;

    // The filled area is the rectangle cut by the swept sector: rays from the pole to the rectangle's
    // edge at the sweep's ends and at every corner in between.
    std::vector<float> angles { 0.f, amount };
    Vec2 const corners[4] = { min, { min.x, max.y }, max, { max.x, min.y } };
    for (Vec2 corner : corners) {
        Vec2 const d = corner - pole;
        // A quarter fill has its pole on a corner, and that corner has no direction from it.
        if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f)
            continue;
        float const angle = std::atan2(d.y, d.x) * 180.f / kPI;
        float offset = (angle - start) * direction;
        // The inner fmod keeps the sign, so adding 360 and reducing again brings the offset into 0
        // to 360.
        offset = std::fmod(std::fmod(offset, 360.f) + 360.f, 360.f);
        if (offset > 0 && offset < amount)
            angles.push_back(offset);
    }
    // Corners were added in a fixed order, but the fan needs them in the order of the sweep.
    std::sort(angles.begin(), angles.end());

    // Follows a ray from the pole to the nearest edge it heads for.
    auto edgePoint = [&](float offset) {
        float const radians = (start + offset * direction) * kPI / 180.f;
        Vec2 const d { std::cos(radians), std::sin(radians) };
        float t = 1e9f;
        // Near-zero components must be ignored. At 90 degrees the float cosine is a tiny negative
        // number, and for a pole on the left edge the distance 0 to that edge would pull the point
        // back onto the pole.
        if (d.x > 1e-6f)
            t = std::min(t, (max.x - pole.x) / d.x);
        else if (d.x < -1e-6f)
            t = std::min(t, (min.x - pole.x) / d.x);
        if (d.y > 1e-6f)
            t = std::min(t, (max.y - pole.y) / d.y);
        else if (d.y < -1e-6f)
            t = std::min(t, (min.y - pole.y) / d.y);
        if (t > 1e8f)
            t = 0;
        return pole + d * std::max(t, 0.f);
    };

    // The triangles form a fan around the pole; the first edge point just sets previous, so four
    // offsets give three triangles.
    int const first = mesh.AddVertex(pole, m_Color, UVAt(rect, pole));
    int previous = -1;
    for (float offset : angles) {
        Vec2 const p = edgePoint(offset);
        int const index = mesh.AddVertex(p, m_Color, UVAt(rect, p));
        if (previous >= 0)
            mesh.AddTriangle(first, previous, index);
        previous = index;
    }
}

void RawImage::SetNativeSize()
{
    if (!m_Texture)
        return;
    if (RectTransform* rect = GetRectTransform()) {
        // The size is that of the part shown: a texture 1920 wide with a UV width of 0.5 gives
        // 960.
        rect->SetSizeWithCurrentAnchors(0, static_cast<float>(m_Texture->Width()) * m_UVRect.width);
        rect->SetSizeWithCurrentAnchors(1, static_cast<float>(m_Texture->Height()) * m_UVRect.height);
    }
}

void RawImage::PopulateMesh(UIMesh& mesh, GraphicContext const&)
{
    Rect const rect = LocalRect();
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // The UV rectangle counts from the bottom while V runs down from the top, so y 0 with height
    // 0.25 becomes V from 1 to 0.75.
    mesh.AddQuad(rect.Min(), rect.Max(), m_Color, { m_UVRect.x, 1 - m_UVRect.y }, { m_UVRect.x + m_UVRect.width, 1 - (m_UVRect.y + m_UVRect.height) });
}

}
