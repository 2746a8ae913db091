#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What content/build.json and content/videos.json say, read with one set of rules by the packer, which
// builds from them, and by the checker, which reports what the packer would refuse. Each fault is added to
// the given list as one line; reading goes on past a fault so that a run shows all of them.
struct BuildSettings {
    std::string prefix;        // RESOURCE_PREFIX: "" or a safe folder path ending in '/'
    std::string manifestName;  // MANIFEST_NAME
    std::vector<std::string> packs;
    // The folder names AOS/<bundle>/ and AOS_VIDEO/<video>/, which the game reads back as an int.
    int bundleVersion { 1 };
    int videoVersion { 1 };

    struct Clip {
        std::string name;
        std::string group;
        double seconds { 0 };
    };

    // False when build.json holds a fault; the fields read well are filled in either way.
    static bool Read(nlohmann::ordered_json const& json, BuildSettings& settings, std::vector<std::string>& problems);
    // The clips of videos.json, each with a valid clip name and group; false when any entry is faulty
    // (faulty entries are left out).
    static bool ReadClips(nlohmann::ordered_json const& json, std::vector<Clip>& clips, std::vector<std::string>& problems);
};
