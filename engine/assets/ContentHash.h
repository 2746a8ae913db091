#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The 128-bit content hash of a pack file: the first 128 bits of its SHA-256, as 32 lower-case hex digits.
// The catalogue and the manifest carry it, so a downloaded pack can be checked before it is cached.
class ContentHash {
public:
    static std::optional<std::string> OfFile(std::filesystem::path const& file);
    static std::string OfBytes(std::string_view bytes);
    static bool IsWellFormed(std::string_view hash);
};

}
