/*
 * Turns a point inside a sprite into texture coordinates, using the sprite's pixel rectangle and
 * the texture's size.
 */
#include "engine/assets/Sprite.h"

#include "engine/render/Texture.h"

namespace engine {

Vec2 Sprite::UV(Vec2 fraction) const
{
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
        return fraction;
    float const width = static_cast<float>(texture->Width());
    float const height = static_cast<float>(texture->Height());
    // Fractions count up from the bottom but rect counts down from the top, so y 0 gives rect.y +
    // rect.height.
    return { (rect.x + rect.width * fraction.x) / width, (rect.y + rect.height * (1 - fraction.y)) / height };
}

}
