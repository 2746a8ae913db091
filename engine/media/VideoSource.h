#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Where a video comes from: a file, an HTTP(S) address, or an entry stored uncompressed inside a content
// pack, read in place (the archive, the entry's data offset and its size).
struct VideoSource {
    enum class Kind { None, File, Url, PackEntry };

    Kind kind { Kind::None };
    std::string location;            // the file path or the address
    std::filesystem::path archive;   // for a pack entry
    std::uint64_t offset { 0 };
    std::uint64_t size { 0 };

    static VideoSource File(std::filesystem::path path) { return { Kind::File, path.string(), {}, 0, 0 }; }
    static VideoSource Url(std::string address) { return { Kind::Url, std::move(address), {}, 0, 0 }; }
    static VideoSource PackEntry(std::filesystem::path archivePath, std::uint64_t dataOffset, std::uint64_t dataSize)
    {
        return { Kind::PackEntry, archivePath.string() + "@" + std::to_string(dataOffset), std::move(archivePath), dataOffset, dataSize };
    }

    bool IsNone() const { return kind == Kind::None; }
    // A display name for logs and the debug panel: the file or entry name without folders.
    std::string Name() const;

    bool operator==(VideoSource const&) const = default;
};

}
