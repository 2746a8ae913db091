/*
 * Finds text and bytes in the resource folder, in content bundles and in the streaming assets.
 * Bundle lookups go through BundleFile, which joins the path and decides whether bundles may be
 * asked at all; m_Source then answers if set, otherwise BundleManager does. Awake copies the
 * settings these choices depend on, so it has to run before lookups that rely on them. A failed
 * bundle lookup gives an empty optional or a null reader, while a failed streaming read only logs
 * and never calls back.
 */
#include "framework/resource/ResourceManager.h"

#include "framework/network/AssetBundleSetting.h"
#include "framework/network/BundleManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/Async.h"

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

namespace Varnock {

namespace {

// The members of the video kinds other than None: the video bundles.
constexpr std::array<std::string_view, 16> kVIDEO_BUNDLES { "Title", "Episode", "Object", "Album", "ETC", "Chapter01",
    "Chapter02", "Chapter03", "Chapter04", "Chapter05", "Chapter06", "Chapter07", "Chapter08", "Chapter09",
    "Chapter10", "Chapter11" };

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}

// The match is exact and case-sensitive: "Title" is a video bundle, "title" is not. Callers
// therefore test the name as given and lower it only afterwards.
bool ResourceManager::IsVideoBundleName(std::string_view bundleName)
{
    for (auto name : kVIDEO_BUNDLES)
        if (name == bundleName)
            return true;
    return false;
}

std::optional<std::string> ResourceManager::LoadResourceText(std::string_view path) const
{
    if (!engine::Resources::IsSafePath(path)) {
        engine::Log::Warning("Refused the resource path \"", path, "\"");
        return std::nullopt;
    }
    return engine::Runtime::Current().GetResources().LoadText(path);
}

std::optional<std::string> ResourceManager::BundleFile(std::string_view bundleName, std::string_view path, std::string_view extension) const
{
    // The parts are joined without a separator: "Data/" with "Stage" and ".json" gives
    // "Data/Stage.json", so a folder in the setting has to end with its slash.
    std::string const file = m_Settings.m_BundleResourcePath + std::string(path) + std::string(extension);
    // With a type other than Server only the video bundles may be asked, and other names answer
    // empty without a log line.
    if (m_Settings.m_BundleType != kBUNDLE_TYPE::Server && !IsVideoBundleName(bundleName))
        return std::nullopt;
    // The joined path is checked, not just the caller's part, so the configured prefix has to pass
    // as well.
    if (!engine::Resources::IsSafePath(bundleName) || !engine::Resources::IsSafePath(file)) {
        engine::Log::Warning("Refused the bundle file \"", path, "\" of \"", bundleName, "\"");
        return std::nullopt;
    }
    return file;
}

void ResourceManager::Awake()
{
    // With no setting instance, m_Settings keeps the values it already has.
    if (AssetBundleSetting const* setting = AssetBundleSetting::Instance()) {
        m_Settings.m_BundleType = static_cast<kBUNDLE_TYPE>(setting->GetBundleType());
        m_Settings.m_SheetType = static_cast<kSHEET_TYPE>(setting->GetSheetType());
        m_Settings.m_BundleResourcePath = setting->GetBundleResourcePath();
    }
}

std::optional<std::string> ResourceManager::LoadBundle(std::string_view bundleName, std::string_view path, std::string_view extension)
{
    auto const file = BundleFile(bundleName, path, extension);
    if (!file)
        return std::nullopt;
    // A source that is set has the last word: BundleManager is not tried when it finds nothing.
    // Both are asked by lower-case name, so "Chapter01" is looked up as "chapter01".
    if (!m_Source) {
        auto const bundle = BundleManager::HasInstance() ? BundleManager::Instance().GetBundle(Lower(bundleName)) : nullptr;
        return bundle ? bundle->ReadText(*file) : std::nullopt;
    }
    return m_Source->LoadBundleText(Lower(bundleName), *file);
}

std::optional<std::vector<std::byte>> ResourceManager::LoadBundleBytes(std::string_view bundleName, std::string_view path, std::string_view extension)
{
    auto const file = BundleFile(bundleName, path, extension);
    if (!file)
        return std::nullopt;
    if (!m_Source) {
        auto const bundle = BundleManager::HasInstance() ? BundleManager::Instance().GetBundle(Lower(bundleName)) : nullptr;
        return bundle ? bundle->ReadBytes(*file) : std::nullopt;
    }
    return m_Source->LoadBundleBytes(Lower(bundleName), *file);
}

ResourceManager::BundleBytesReader ResourceManager::DetachedBundleBytes(std::string_view bundleName, std::string_view path, std::string_view extension)
{
    auto file = BundleFile(bundleName, path, extension);
    // Only a bundle held by BundleManager can give a detached reader. With m_Source set the result
    // is null, and the caller has to fall back on LoadBundleBytes.
    if (!file || m_Source || !BundleManager::HasInstance())
        return nullptr;
    auto bundle = BundleManager::Instance().GetBundle(Lower(bundleName));
    if (!bundle || !bundle->Contains(*file))
        return nullptr;
    // The reader holds the pack, so a bundle closed meanwhile still reads.
    return [bundle = std::move(bundle), file = std::move(*file)] { return bundle->ReadBytesDetached(file); };
}

std::optional<std::string> ResourceManager::LoadResourceJson(std::string_view path) const
{
    // Under Always nothing is read and the answer is an empty string, not an empty optional, so
    // callers can tell it from a refused path.
    if (m_Settings.m_SheetType == kSHEET_TYPE::Always)
        return std::string();
    return LoadResourceText(path);
}

std::optional<std::string> ResourceManager::LoadBundleJson(std::string_view bundleName, std::string_view path)
{
    if (m_Settings.m_SheetType == kSHEET_TYPE::Always)
        return std::string();
    // The extension is added here, so path comes without one, whereas LoadResourceJson takes its
    // path complete.
    return LoadBundle(bundleName, path, ".json");
}

void ResourceManager::DisposeObject()
{
    // Ends streaming reads still waiting, so their callbacks do not run after disposal.
    StopAllRoutines();
    SingletonGameObject<ResourceManager>::DisposeObject();
}

std::filesystem::path ResourceManager::StreamingAssetsPath()
{
    // The folder is a sibling of the resource root: "Game/Resources" leads to
    // "Game/StreamingAssets".
    return engine::Runtime::Current().GetResources().Root().parent_path() / "StreamingAssets";
}

void ResourceManager::LoadStreamingAssetsToString(std::string path, std::function<void(std::string)> callback)
{
    if (!callback)
        return;
    if (!engine::Resources::IsSafePath(path)) {
        engine::Log::Warning("A streaming asset outside its folder was refused: ", path);
        return;
    }
    StartRoutine(ReadStreamingAsset(std::move(path), std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references would dangle after the first suspension.
engine::Routine ResourceManager::ReadStreamingAsset(std::string path, std::function<void(std::string)> callback)
{
    // Every resource root may have its streaming assets beside it (the tests' fixtures do); the first has the file.
    std::vector<std::filesystem::path> files;
    for (std::filesystem::path const& root : engine::Runtime::Current().GetResources().Roots())
        files.push_back(root.parent_path() / "StreamingAssets" / path);
    // The candidate paths are gathered beforehand and copied in, so the worker thread does not
    // touch the runtime.
    auto read = engine::RunOnThreadPool([files]() -> std::optional<std::string> {
        for (std::filesystem::path const& file : files) {
            std::ifstream in(file, std::ios::binary);
            // The first file that opens wins, even an empty one, which gives an empty string and
            // still reaches the callback.
            if (in)
                return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return std::nullopt;
    });
    std::optional<std::string> text = co_await read;
    if (!text) {
        engine::Log::Warning("No streaming asset ", path);
        co_return;
    }
    callback(std::move(*text));
}

}
