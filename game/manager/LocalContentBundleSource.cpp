/*
 * Picks a bundle version folder on the local disk and answers text or bytes out of its packs. Both
 * load methods go through OpenPack, which opens a pack on its first use and keeps it in m_Packs.
 * That map is changed without a lock, so calls must not overlap between threads.
 */
#include "game/manager/LocalContentBundleSource.h"

#include "engine/assets/ContentName.h"
#include "engine/core/Log.h"

#include <charconv>
#include <system_error>

LocalContentBundleSource::LocalContentBundleSource(std::filesystem::path bundleFolder)
    : m_BundleFolder(std::move(bundleFolder))
{
}

std::unique_ptr<LocalContentBundleSource> LocalContentBundleSource::FromHostFolder(std::filesystem::path const& hostFolder)
{
    std::error_code error;
    int newest = -1;
    // With the error code passed in, a missing AOS folder gives an empty iteration instead of an
    // exception, and the result is null.
    for (auto const& entry : std::filesystem::directory_iterator(hostFolder / "AOS", error)) {
        std::string const name = entry.path().filename().string();
        int version = 0;
        auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), version);
        // The whole name has to be a number: "12" counts, "12a" stops at the "a" and is skipped.
        // Comparing numbers rather than text puts 10 above 9.
        if (parsed != std::errc() || end != name.data() + name.size())
            continue;
        if (version > newest && std::filesystem::exists(entry.path() / "BundleData.json", error))
            newest = version;
    }
    if (newest < 0)
        return nullptr;
    return std::make_unique<LocalContentBundleSource>(hostFolder / "AOS" / std::to_string(newest));
}

engine::ContentPack const* LocalContentBundleSource::OpenPack(std::string_view bundleName)
{
    // A hit may hold null, which is a remembered failure.
    if (auto it = m_Packs.find(bundleName); it != m_Packs.end())
        return it->second.get();
    // The name becomes part of a path below, so it is checked before it is joined to the folder.
    if (!engine::ContentName::IsSafeName(bundleName))
        return nullptr;
    std::error_code error;
    std::filesystem::path const file = m_BundleFolder / std::string(bundleName);
    // A pack that is not there is asked for again later; one that is there but broken is reported once.
    if (!std::filesystem::exists(file, error))
        return nullptr;
    auto opened = engine::ContentPack::Open(file);
    if (!opened)
        engine::Log::Warning("The content pack \"", bundleName, "\" could not be opened: ", opened.error);
    // The map owns the pack and nothing erases entries, so the returned pointer holds as long as
    // this source.
    return m_Packs.emplace(std::string(bundleName), std::move(opened.pack)).first->second.get();
}

std::optional<std::string> LocalContentBundleSource::LoadBundleText(std::string_view bundleName, std::string_view file)
{
    engine::ContentPack const* pack = OpenPack(bundleName);
    if (!pack)
        return std::nullopt;
    return pack->ReadText(file);
}

std::optional<std::vector<std::byte>> LocalContentBundleSource::LoadBundleBytes(std::string_view bundleName, std::string_view file)
{
    engine::ContentPack const* pack = OpenPack(bundleName);
    if (!pack)
        return std::nullopt;
    return pack->ReadBytes(file);
}
