#pragma once

#include "framework/object/SingletonGameObject.h"
#include "framework/resource/IBundleSource.h"

#include "engine/assets/Json.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/task/Routine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Varnock {

// The one road to the game's assets: the app's own resources by path, and files of loaded content
// bundles by bundle name and path. Names that would leave the resource or bundle folders ("..", a leading
// slash, a backslash or NUL) are refused, since some come from downloaded tables.
class ResourceManager : public SingletonGameObject<ResourceManager> {
public:
    enum class kBUNDLE_TYPE { None = 0, Server = 1, Local = 2 };
    enum class kSHEET_TYPE { None = 0, Always = 1, Possible = 2 };

    // The three fields of the bundle settings that decide where assets come from.
    struct BundleSettings {
        kBUNDLE_TYPE m_BundleType { kBUNDLE_TYPE::Server };
        kSHEET_TYPE m_SheetType { kSHEET_TYPE::None };
        std::string m_BundleResourcePath { "Assets/Editor Default Resources/BundleResources/" };
    };

    BundleSettings const& GetBundleSettings() const { return m_Settings; }
    // Without a source of its own, bundle files answer from the packs the bundle manager opened.
    void SetBundleSource(std::unique_ptr<IBundleSource> source) { m_Source = std::move(source); }

    // The asset of kind T at a path of the app's resources, shared; null when there is none or the path is
    // refused. T is a sprite, texture, sprite atlas or JSON tree.
    template<typename T>
    static std::shared_ptr<T const> LoadResource(std::string_view path)
    {
        if (!engine::Resources::IsSafePath(path)) {
            engine::Log::Warning("Refused the resource path \"", path, "\"");
            return nullptr;
        }
        engine::Resources& resources = engine::Runtime::Current().GetResources();
        if constexpr (std::is_same_v<T, engine::Sprite>)
            return resources.LoadSprite(path);
        else if constexpr (std::is_same_v<T, engine::Texture>)
            return resources.LoadTexture(path);
        else if constexpr (std::is_same_v<T, engine::SpriteAtlas>)
            return resources.LoadAtlas(path);
        else if constexpr (std::is_same_v<T, engine::Json>)
            return resources.LoadJson(path);
        else
            static_assert(sizeof(T) == 0, "LoadResource has no loader for this kind of asset");
    }

    // The text of a resource ("Scripts/LOADING"), or nothing when there is none.
    std::optional<std::string> LoadResourceText(std::string_view path) const;
    // The text of a bundle file: prefix + path + extension in the bundle named in lower case. Outside the
    // server bundle mode only video bundles are read.
    std::optional<std::string> LoadBundle(std::string_view bundleName, std::string_view path, std::string_view extension);
    template<engine::NamedEnum E>
    std::optional<std::string> LoadBundle(E bundleName, std::string_view path, std::string_view extension)
    {
        return LoadBundle(engine::EnumName(bundleName), path, extension);
    }

    // The bytes of a bundle file, with the same rules as LoadBundle.
    std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view bundleName, std::string_view path, std::string_view extension);
    template<engine::NamedEnum E>
    std::optional<std::vector<std::byte>> LoadBundleBytes(E bundleName, std::string_view path, std::string_view extension)
    {
        return LoadBundleBytes(engine::EnumName(bundleName), path, extension);
    }
    // The same bytes read later, on any thread: the file is looked up now, on the main thread, and read when
    // the reader is called. Null when the file is not in a loaded bundle, or when the bundle source cannot be
    // read off the main thread (then LoadBundleBytes is the way).
    using BundleBytesReader = std::function<std::optional<std::vector<std::byte>>()>;
    BundleBytesReader DetachedBundleBytes(std::string_view bundleName, std::string_view path, std::string_view extension);
    template<engine::NamedEnum E>
    BundleBytesReader DetachedBundleBytes(E bundleName, std::string_view path, std::string_view extension)
    {
        return DetachedBundleBytes(engine::EnumName(bundleName), path, extension);
    }

    // JSON text for the table readers; the empty text when the sheet mode is Always.
    std::optional<std::string> LoadResourceJson(std::string_view path) const;
    std::optional<std::string> LoadBundleJson(std::string_view bundleName, std::string_view path);
    template<engine::NamedEnum E>
    std::optional<std::string> LoadBundleJson(E bundleName, std::string_view path)
    {
        return LoadBundleJson(engine::EnumName(bundleName), path);
    }

    std::string GetGoogleSheetData(std::string_view) const { return {}; }

    // The app's streaming-assets folder: "StreamingAssets" beside its resource folder.
    static std::filesystem::path StreamingAssetsPath();
    // Reads a file of the streaming-assets folder off the main thread and hands its whole text to the
    // callback on a later frame; nothing without a callback. A refused path or a missing file is logged and
    // the callback is not called.
    void LoadStreamingAssetsToString(std::string path, std::function<void(std::string)> callback);

    // Whether bundleName names a video bundle ("Title", "Episode", "Chapter01", ...); exact case.
    static bool IsVideoBundleName(std::string_view bundleName);

    void DisposeObject() override;

protected:
    // Takes the bundle settings from the settings asset, when the app has one.
    void Awake() override;

private:
    engine::Routine ReadStreamingAsset(std::string path, std::function<void(std::string)> callback);

    // The checked file name inside the bundle, or nothing when the bundle may not be read or the name is unsafe.
    std::optional<std::string> BundleFile(std::string_view bundleName, std::string_view path, std::string_view extension) const;

    BundleSettings m_Settings;
    std::unique_ptr<IBundleSource> m_Source;
};

}
