/*
 * Maps a pack name and hash to a path below the root and manages the files there. A download goes
 * to DownloadPathOf, the caller checks it, and Commit renames it to PathOf, where IsCached finds
 * it. The path builders do not validate their input, so names and hashes must be checked before
 * they are used.
 */
#include "framework/network/BundleCache.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentName.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Varnock {

namespace fs = std::filesystem;

fs::path BundleCache::DefaultRoot()
{
    return engine::Application::DataPath() / "BundleCache";
}

bool BundleCache::IsValidName(std::string_view name)
{
    // "." would resolve to the root itself and ".." to its parent, and ClearAllCachedVersions
    // deletes recursively.
    return name != "." && name != ".." && engine::ContentName::IsSafeName(name);
}

bool BundleCache::IsValidHash(std::string_view hash)
{
    return engine::ContentHash::IsWellFormed(hash);
}

bool BundleCache::IsCached(std::string const& name, std::string const& hash) const
{
    if (!IsValidName(name) || !IsValidHash(hash))
        return false;
    std::error_code error;
    return fs::is_regular_file(PathOf(name, hash), error);
}

fs::path BundleCache::PathOf(std::string const& name, std::string const& hash) const
{
    return m_Root / name / hash;
}

fs::path BundleCache::DownloadPathOf(std::string const& name, std::string const& hash) const
{
    // Staying in the pack's own folder lets Commit use a plain rename, and the suffix keeps an
    // unfinished file from matching PathOf.
    return m_Root / name / (hash + ".download");
}

bool BundleCache::Commit(std::string const& name, std::string const& hash, fs::path const& downloaded) const
{
    std::error_code error;
    fs::create_directories(m_Root / name, error);
    // rename overwrites error, so a failure to create the folder shows up here as a failed rename.
    fs::rename(downloaded, PathOf(name, hash), error);
    if (error) {
        engine::Log::Warning("The pack ", name, " could not enter the cache: ", error.message());
        fs::remove(downloaded, error);
        return false;
    }
    return true;
}

void BundleCache::ClearAllCachedVersions(std::string const& name) const
{
    if (!IsValidName(name))
        return;
    std::error_code error;
    fs::remove_all(m_Root / name, error);
    if (error)
        engine::Log::Warning("The cached versions of ", name, " could not be removed: ", error.message());
}

}
