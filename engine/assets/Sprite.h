#pragma once

#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <string>

namespace engine {

class Texture;

// A picture cut from a texture: its rectangle in texture pixels (origin top-left, as image files count),
// the borders that stay unscaled when the sprite is sliced (left, bottom, right, top) and its pivot.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    std::array<float, 4> border { 0, 0, 0, 0 };
    Vec2 pivot { 0.5f, 0.5f };

    Vec2 Size() const { return { rect.width, rect.height }; }
    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    // Texture coordinates of a point given as a fraction of the sprite (0,0 bottom-left, 1,1 top-right).
    Vec2 UV(Vec2 fraction) const;
};

}
