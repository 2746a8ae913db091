#pragma once

#include "engine/assets/Json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;

namespace engine {

// One content pack: a zip archive whose entries are data assets at their asset paths. Opening checks every
// entry name and kind, so a pack that carries a path escape or anything but data is refused as a whole.
// Reads are main-thread only (one libzip handle per pack), but for ReadBytesDetached.
class ContentPack {
public:
    struct Entry {
        std::string name;
        std::uint64_t size { 0 };
        // Stored entries (no compression, no encryption) can be read in place: bytes [dataOffset,
        // dataOffset + size) of the pack file are the asset. Video clips are packed this way.
        bool stored { false };
        std::uint64_t dataOffset { 0 };
    };

    struct OpenResult {
        std::unique_ptr<ContentPack> pack;
        std::string error;
        explicit operator bool() const { return pack != nullptr; }
    };

    // The pack's name is its file name ("scripts", "chapter01").
    static OpenResult Open(std::filesystem::path const& file);
    // The extensions a pack may carry; everything else is refused when packing and when opening.
    static bool IsDataEntryName(std::string_view name);

    ~ContentPack();
    ContentPack(ContentPack const&) = delete;
    ContentPack& operator=(ContentPack const&) = delete;

    std::string const& Name() const { return m_Name; }
    std::filesystem::path const& File() const { return m_File; }
    std::vector<Entry> const& Entries() const { return m_Entries; }

    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    Entry const* Find(std::string_view name) const;

    std::optional<std::vector<std::byte>> ReadBytes(std::string_view name) const;
    std::optional<std::string> ReadText(std::string_view name) const;
    // The same bytes as ReadBytes through a libzip handle of the call's own, so that a worker thread may read
    // an entry while the main thread goes on using the pack. The pack must outlive the call.
    std::optional<std::vector<std::byte>> ReadBytesDetached(std::string_view name) const;
    // Parsed once and shared; null when missing or not valid JSON.
    std::shared_ptr<Json const> ReadJson(std::string_view name) const;

private:
    ContentPack(std::filesystem::path file, zip* archive);
    static std::string Load(zip* archive, std::uint64_t index, std::uint64_t size, std::string& error);

    std::filesystem::path m_File;
    std::string m_Name;
    zip* m_Archive { nullptr };
    std::vector<Entry> m_Entries;
    std::unordered_map<std::string, std::size_t> m_IndexByName;
    mutable std::unordered_map<std::string, std::shared_ptr<Json const>> m_JsonCache;
};

}
