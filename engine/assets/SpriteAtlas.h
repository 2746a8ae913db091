#pragma once

#include "engine/assets/Json.h"
#include "engine/assets/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

// One PNG holding many sprites, described by a JSON table next to it:
//
//     { "texture": "Prefabs/Gallery/GalleryAtlas.png",
//       "sprites": { "Panel": { "rect": [0, 0, 64, 64], "border": [16, 16, 16, 16], "pivot": [0.5, 0.5] } } }
//
// Rects are in texture pixels from the top-left; a sprite's border and pivot are optional.
class SpriteAtlas {
public:
    // Problems in the table (a rect outside the texture, a bad value) are collected and the sprite skipped.
    static std::shared_ptr<SpriteAtlas> Build(Json const& table, std::shared_ptr<Texture> texture, std::vector<std::string>& problems);

    std::shared_ptr<Sprite const> Find(std::string_view name) const;
    std::shared_ptr<Texture> const& GetTexture() const { return m_Texture; }
    std::size_t SpriteCount() const { return m_Sprites.size(); }
    // Whether anything besides the atlas holds one of its sprites.
    bool SpritesInUse() const;

private:
    std::shared_ptr<Texture> m_Texture;
    std::unordered_map<std::string, std::shared_ptr<Sprite const>> m_Sprites;
};

}
