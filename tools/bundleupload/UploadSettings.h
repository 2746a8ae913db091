#pragma once

#include "SigV4.h"

#include <filesystem>
#include <optional>
#include <string>

namespace bundleupload {

// The developer's own settings for the upload tool: a JSON file outside the repository's resources/ and
// content/ (so nothing of it can be packed or shipped), readable by its owner only.
//
//   { "ACCESS_KEY_ID": "<20 characters>", "SECRET_ACCESS_KEY": "<40 characters>",
//     "ENDPOINT": "https://s3.amazonaws.com", "REGION": "us-east-1", "SERVER": "http://127.0.0.1:8080",
//     "BUCKET": "..." }
struct UploadSettings {
    Credentials credentials;
    std::string endpoint { "https://s3.amazonaws.com" };
    std::string region { "us-east-1" };
    // The backend whose "onGetServerData" names the app versions.
    std::string server;
    std::string bucket;
};

// $XDG_CONFIG_HOME/cinestory/bundle-upload.json, or ~/.config/cinestory/bundle-upload.json.
std::filesystem::path DefaultSettingsFile();

// Refuses (with the reason in error, never a value of the file) a file that others may read or write, one
// inside repository/resources or repository/content, one without both keys, or keys of the wrong length.
std::optional<UploadSettings> LoadUploadSettings(std::filesystem::path const& file, std::filesystem::path const& repository, std::string& error);

}
