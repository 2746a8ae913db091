#pragma once

#include "engine/assets/Json.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class SpriteAtlas;
class Texture;
class Transform;
struct Sprite;

// The app's resources by path ("Prefabs/UI/Title/UITitle", "Scripts/STRING_LOCAL"), under one root folder.
// A path names a file without its extension; ".json" and ".txt" are tried in that order.
class Resources {
public:
    explicit Resources(std::filesystem::path root);

    std::filesystem::path const& Root() const { return m_Roots.front(); }
    std::vector<std::filesystem::path> const& Roots() const { return m_Roots; }
    // A further folder searched after the earlier ones (test fixtures next to the game's resources).
    void AddRoot(std::filesystem::path root) { m_Roots.push_back(std::move(root)); }

    // Resource paths never leave the resource folder: "..", absolute paths, backslashes and NUL are refused.
    static bool IsSafePath(std::string_view path);

    std::optional<std::filesystem::path> Locate(std::string_view path) const;
    bool Exists(std::string_view path) const { return Locate(path).has_value(); }
    std::optional<std::string> LoadText(std::string_view path) const;

    // Parsed once and shared; null when missing or malformed (logged once per load).
    std::shared_ptr<Json const> LoadJson(std::string_view path);

    // A PNG by path (with or without ".png"), decoded once and shared; null when missing or unreadable.
    std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // An atlas table by path (see SpriteAtlas.h) with its texture.
    std::shared_ptr<SpriteAtlas> LoadAtlas(std::string_view path);
    // A sprite as "AtlasPath#SpriteName", or a whole PNG as one sprite by its path.
    std::shared_ptr<Sprite const> LoadSprite(std::string_view path);

    // Drops cached assets that nothing holds any more.
    void UnloadUnusedAssets();
    std::size_t CachedCount() const { return m_JsonCache.size() + m_TextureCache.size() + m_AtlasCache.size() + m_SpriteCache.size(); }
    std::size_t CachedTextureCount() const { return m_TextureCache.size(); }

    // Instantiates a screen or object template under parent (null: the scene root). Null when the template
    // is missing or unreadable; problems inside a readable template are logged and skipped.
    SceneObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);

private:
    std::vector<std::filesystem::path> m_Roots;
    std::unordered_map<std::string, std::shared_ptr<Json const>> m_JsonCache;
    std::unordered_map<std::string, std::shared_ptr<Texture>> m_TextureCache;
    std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> m_AtlasCache;
    std::unordered_map<std::string, std::shared_ptr<Sprite const>> m_SpriteCache;
};

}
