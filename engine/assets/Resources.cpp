/*
 * Finds asset files under an ordered list of root folders, loads them and hands them out as shared
 * pointers from four caches. A sprite request runs down a chain: sprite to atlas or texture, atlas
 * to its JSON table and texture, and each file to Locate, which turns away paths that fail
 * IsSafePath. A load that fails gives null and leaves no cache entry for itself, so a later
 * request tries again. Cached assets stay until UnloadUnusedAssets finds that nothing outside the
 * caches holds them.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include "engine/render/Texture.h"

#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources(std::filesystem::path root)
    : m_Roots { std::move(root) }
{
}

bool Resources::IsSafePath(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto const end = path.find('/', start);
        auto const part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Parts are compared whole, so "UI/../Map" is refused while "UI/a..b" passes.
        if (part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) const
{
    if (!IsSafePath(path))
        return std::nullopt;
    // The root order outranks the extension order: a ".txt" in the first root wins over a ".json"
    // in the second.
    for (auto const& root : m_Roots) {
        std::filesystem::path const base = root / std::filesystem::path(std::string(path));
        for (char const* extension : { ".json", ".txt", "" }) {
            std::filesystem::path candidate = base;
            // Appends to the name instead of replacing an extension, so "icon.png" is tried as
            // "icon.png.json", "icon.png.txt" and then as itself.
            candidate += extension;
            // With an error code, a path that cannot be examined counts as not found instead of
            // throwing.
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const
{
    auto const file = Locate(path);
    if (!file)
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<Json const> Resources::LoadJson(std::string_view path)
{
    std::string const key(path);
    if (auto it = m_JsonCache.find(key); it != m_JsonCache.end())
        return it->second;
    auto const text = LoadText(path);
    if (!text)
        return nullptr;
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error("The resource '", key, "' is not valid JSON");
        return nullptr;
    }
    auto shared = std::make_shared<Json const>(std::move(parsed));
    m_JsonCache.emplace(key, shared);
    return shared;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path)
{
    std::string key(path);
    // Completing the key before the lookup lets "a" and "a.png" share one cache entry and one
    // decoded texture.
    if (!key.ends_with(".png"))
        key += ".png";
    if (auto it = m_TextureCache.find(key); it != m_TextureCache.end())
        return it->second;
    auto const file = Locate(key);
    if (!file) {
        Log::Error("No image at '", key, "'");
        return nullptr;
    }
    std::string error;
    auto texture = Texture::Load(*file, &error);
    if (!texture) {
        Log::Error("The image '", key, "' could not be read: ", error);
        return nullptr;
    }
    m_TextureCache.emplace(key, texture);
    return texture;
}

std::shared_ptr<SpriteAtlas> Resources::LoadAtlas(std::string_view path)
{
    std::string const key(path);
    if (auto it = m_AtlasCache.find(key); it != m_AtlasCache.end())
        return it->second;
    auto const table = LoadJson(path);
    if (!table || !table->is_object() || !table->contains("texture") || !(*table)["texture"].is_string()) {
        Log::Error("The atlas '", key, "' is missing or has no \"texture\"");
        return nullptr;
    }
    auto texture = LoadTexture((*table)["texture"].get<std::string>());
    if (!texture)
        return nullptr;
    std::vector<std::string> problems;
    auto atlas = SpriteAtlas::Build(*table, std::move(texture), problems);
    for (auto const& problem : problems)
        Log::Error("Atlas '", key, "': ", problem);
    // An atlas with bad entries is cached too: its good sprites stay usable, and the problems are
    // not logged again while it is cached.
    m_AtlasCache.emplace(key, atlas);
    return atlas;
}

std::shared_ptr<Sprite const> Resources::LoadSprite(std::string_view path)
{
    // Atlas sprites live in their atlas; only whole pictures are cached as sprites of their own.
    if (auto const hash = path.find('#'); hash != std::string_view::npos) {
        // "UI/Main#ok" splits into the atlas path "UI/Main" and the sprite name "ok".
        auto atlas = LoadAtlas(path.substr(0, hash));
        if (!atlas)
            return nullptr;
        auto sprite = atlas->Find(path.substr(hash + 1));
        if (!sprite)
            Log::Error("The atlas '", path.substr(0, hash), "' has no sprite '", path.substr(hash + 1), "'");
        return sprite;
    }
    // The key is the path as given, so "a" and "a.png" make two sprites over the same texture.
    std::string const key(path);
    if (auto it = m_SpriteCache.find(key); it != m_SpriteCache.end())
        return it->second;
    auto texture = LoadTexture(path);
    if (!texture)
        return nullptr;
    auto whole = std::make_shared<Sprite>();
    whole->name = key;
    whole->rect = { 0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()) };
    whole->texture = std::move(texture);
    m_SpriteCache.emplace(key, whole);
    return whole;
}

void Resources::UnloadUnusedAssets()
{
    // Sprites and atlases hold textures, so they go first.
    std::erase_if(m_SpriteCache, [](auto const& entry) { return entry.second.use_count() == 1; });
    // Callers may hold a sprite without its atlas. The atlas then stays, so that later lookups
    // return the same sprite objects instead of building a second set.
    std::erase_if(m_AtlasCache, [](auto const& entry) {
        return entry.second.use_count() == 1 && !entry.second->SpritesInUse();
    });
    // A count of 1 is the cache's own reference. Textures released by the sprites and atlases
    // dropped above reach it here, within the same call.
    std::erase_if(m_TextureCache, [](auto const& entry) { return entry.second.use_count() == 1; });
    std::erase_if(m_JsonCache, [](auto const& entry) { return entry.second.use_count() == 1; });
}

SceneObject* Resources::Instantiate(std::string_view templatePath, Transform* parent)
{
    TemplateLoader loader(Runtime::Current());
    return loader.Instantiate(templatePath, parent);
}

}
