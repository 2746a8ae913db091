/*
 * Builds the named sprites of an atlas from its JSON table, all sharing one texture, and looks
 * them up by name. A bad entry adds a line to the caller's problem list and does not stop the
 * rest. Find shares ownership of a sprite with its caller, which is what SpritesInUse later
 * detects.
 */
#include "engine/assets/SpriteAtlas.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {

bool ReadNumbers(Json const& json, float* out, std::size_t count)
{
    // The length must match exactly; a longer array is refused, not cut short.
    if (!json.is_array() || json.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!json[i].is_number())
            return false;
        out[i] = json[i].get<float>();
    }
    return true;
}

}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Build(Json const& table, std::shared_ptr<Texture> texture, std::vector<std::string>& problems)
{
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->m_Texture = texture;
    auto const sprites = table.find("sprites");
    if (sprites == table.end() || !sprites->is_object()) {
        problems.push_back("the atlas has no \"sprites\" table");
        // An empty atlas, not null: the caller can keep it, and every Find in it returns null.
        return atlas;
    }
    float const textureWidth = texture ? static_cast<float>(texture->Width()) : 0.f;
    float const textureHeight = texture ? static_cast<float>(texture->Height()) : 0.f;
    for (auto const& [name, entry] : sprites->items()) {
        float rect[4];
        if (!entry.is_object() || !entry.contains("rect") || !ReadNumbers(entry["rect"], rect, 4)) {
            problems.push_back("sprite '" + name + "' needs a \"rect\" of four numbers");
            continue;
        }
        // Touching the far edge is allowed: in a texture 64 wide, x 48 with width 16 fits and
        // width 17 does not. Without a texture both sizes are 0, so every rectangle is refused.
        if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > textureWidth || rect[1] + rect[3] > textureHeight) {
            problems.push_back("sprite '" + name + "' lies outside its texture");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = texture;
        sprite->rect = { rect[0], rect[1], rect[2], rect[3] };
        if (entry.contains("border") && !ReadNumbers(entry["border"], sprite->border.data(), 4))
            problems.push_back("sprite '" + name + "' has a bad \"border\"");
        // Read into a local pair first, so that a bad pivot leaves the sprite its default centre.
        float pivot[2];
        if (entry.contains("pivot")) {
            if (ReadNumbers(entry["pivot"], pivot, 2))
                sprite->pivot = { pivot[0], pivot[1] };
            else
                problems.push_back("sprite '" + name + "' has a bad \"pivot\"");
        }
        atlas->m_Sprites.emplace(name, std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<Sprite const> SpriteAtlas::Find(std::string_view name) const
{
    auto it = m_Sprites.find(std::string(name));
    return it == m_Sprites.end() ? nullptr : it->second;
}

bool SpriteAtlas::SpritesInUse() const
{
    // The map holds each sprite once, so a count above 1 means someone outside the atlas still has
    // it.
    for (auto const& [name, sprite] : m_Sprites)
        if (sprite.use_count() > 1)
            return true;
    return false;
}

}
