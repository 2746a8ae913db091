#pragma once

#include "BuildSettings.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Turns the authoring folder content/ into the folder the content host serves: per bundle version the
// catalogue, the manifest pack and the packs, and per chapter video group its own catalogue, manifest and
// pack. Everything is written beside the output first and swapped in at the end, so a failed run leaves
// the previous output untouched.
class PackBuilder {
public:
    struct Options {
        std::filesystem::path content;
        std::filesystem::path out;
        std::filesystem::path videos;                        // clip files <name>.mp4; content/videos when empty
        std::map<std::string, std::filesystem::path> extra;  // pack name -> further folder of its assets
    };

    explicit PackBuilder(Options options);

    // Errors and a size summary go to stderr and stdout; false when nothing was written.
    bool Run();

    // Each fault as one line, also when it was printed already.
    std::vector<std::string> const& Problems() const { return m_Problems; }

private:
    struct Asset {
        std::string entry;
        std::filesystem::path file;  // empty for generated text
        std::string text;
        bool stored { false };
    };
    struct Built {
        std::string name;
        std::string hash;
        std::uint64_t size { 0 };
    };

    bool ReadSettings();
    bool Build(std::filesystem::path const& staging);
    bool CollectFolder(std::filesystem::path const& folder, std::vector<Asset>& assets);
    bool WritePack(std::filesystem::path const& file, std::vector<Asset> assets, Built& built);
    bool WriteFolder(std::filesystem::path const& folder, std::string const& manifestName, std::vector<Built> const& packs);
    bool BuildContent(std::filesystem::path const& root);
    bool BuildVideos(std::filesystem::path const& root);
    bool Fail(std::string const& message);

    Options m_Options;
    BuildSettings m_Settings;
    std::vector<std::string> m_Problems;
    std::uint64_t m_TotalBytes { 0 };
};
