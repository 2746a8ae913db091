#pragma once

#include "engine/assets/ContentPack.h"
#include "engine/assets/Json.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The demo story as the build packed it (the content host folder), opened directly, for tests that run
// before any download machinery is involved.
class TestContent {
public:
    static std::filesystem::path ServerFolder();
    // "AOS/{version}/" of the build's bundle version.
    static std::filesystem::path BundleFolder();
    static std::string const& ResourcePrefix();

    // A content pack of the bundle folder by name ("scripts", "atlas", or the manifest's name); null when it
    // cannot be opened (the failure is reported through gtest).
    static std::unique_ptr<engine::ContentPack> OpenPack(std::string_view name);
    // A table of the scripts pack by its game path ("Scripts/Chapter/CHAPTER_SEQ"); null when missing.
    static std::shared_ptr<engine::Json const> ReadTable(std::string_view path);

    struct FixtureEntry {
        std::string name;
        std::string bytes;
        bool stored { false };
    };
    // Writes a pack with exactly these entries, bypassing the builder's checks, so that tests can hand the
    // reader archives the builder would never make.
    static bool WriteFixturePack(std::filesystem::path const& file, std::vector<FixtureEntry> const& entries);
};

}
