#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where this build's online services live: the backend's routes, the content host and the promotion
// host. Read from the file $CINESTORY_DEPLOYMENT names, else from <data folder>/deployment.json, once per
// run: the network client and the connectivity check both ask Current.
struct DeploymentSettings {
    // The base of the backend routes ("http://127.0.0.1:41234/api"), without a trailing slash.
    std::string BACKEND_URL;
    // The content host the game appends /AOS/... and /AOS_VIDEO/... to.
    std::string CONTENT_URL;
    // The host of the promotion feed.
    std::string PROMOTION_URL;

    bool operator==(DeploymentSettings const&) const = default;

    // The file this run reads: $CINESTORY_DEPLOYMENT when set and not empty, else the data folder's.
    static std::filesystem::path FilePath();
    // Parses one settings file; nothing when it is missing, unreadable, not a JSON object, or holds a
    // value that is not text. Trailing slashes are dropped.
    static std::optional<DeploymentSettings> Read(std::filesystem::path const& file);

    // The settings of this run: read once, on first use (empty addresses when there is no usable file,
    // so every request fails cleanly); Set replaces them (tests, tools).
    static DeploymentSettings const& Current();
    static void Set(DeploymentSettings settings);
};
