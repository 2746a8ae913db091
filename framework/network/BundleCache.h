#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Varnock {

// The versioned cache of downloaded content packs in the data folder: one file per (name, hash) at
// <root>/<name>/<hash>. A version enters only complete and checked (written beside it, then renamed), so
// a file at its place is always a whole pack with that hash.
class BundleCache {
public:
    explicit BundleCache(std::filesystem::path root)
        : m_Root(std::move(root))
    {
    }

    // <data folder>/BundleCache.
    static std::filesystem::path DefaultRoot();

    std::filesystem::path const& Root() const { return m_Root; }
    // A pack name is one plain file name; a hash the 32 hex digits of a content hash.
    static bool IsValidName(std::string_view name);
    static bool IsValidHash(std::string_view hash);

    bool IsCached(std::string const& name, std::string const& hash) const;
    std::filesystem::path PathOf(std::string const& name, std::string const& hash) const;
    // Where a download of that version is written before it is checked.
    std::filesystem::path DownloadPathOf(std::string const& name, std::string const& hash) const;
    // Moves a downloaded, checked file into place; false (and the file removed) when it cannot.
    bool Commit(std::string const& name, std::string const& hash, std::filesystem::path const& downloaded) const;
    // Removes every cached version of the name.
    void ClearAllCachedVersions(std::string const& name) const;

private:
    std::filesystem::path m_Root;
};

}
