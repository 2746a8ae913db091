#include "engine/assets/Resources.h"

#include "engine/assets/TemplateLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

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
    for (auto const& root : m_Roots) {
        std::filesystem::path const base = root / std::filesystem::path(std::string(path));
        for (char const* extension : { ".json", ".txt", "" }) {
            std::filesystem::path candidate = base;
            candidate += extension;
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
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error("The resource '", key, "' is not valid JSON");
        return nullptr;
    }
    auto shared = std::make_shared<Json const>(std::move(parsed));
    m_JsonCache.emplace(key, shared);
    return shared;
}

void Resources::UnloadUnusedAssets()
{
    std::erase_if(m_JsonCache, [](auto const& entry) { return entry.second.use_count() == 1; });
}

SceneObject* Resources::Instantiate(std::string_view templatePath, Transform* parent)
{
    TemplateLoader loader(Runtime::Current());
    return loader.Instantiate(templatePath, parent);
}

}
