/*
 * Decides where the upload settings live and reads them, testing the file's place and mode before
 * its contents are opened. Each refusal sets error, naming the file but none of its values, and
 * returns nullopt; success leaves error untouched.
 */
#include "UploadSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace bundleupload {

namespace {

bool IsInside(std::filesystem::path const& file, std::filesystem::path const& folder)
{
    std::error_code error;
    auto const a = std::filesystem::weakly_canonical(file, error);
    auto const b = std::filesystem::weakly_canonical(folder, error);
    if (error || b.empty())
        return false;
    // Compares whole path components after links and ".." are resolved: /r/content2/a.json is not
    // inside /r/content, though the text begins alike. Reaching the end of b means that every part
    // of the folder matched.
    auto const [end, rest] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

}

std::filesystem::path DefaultSettingsFile()
{
    // An empty XDG_CONFIG_HOME counts as unset; without HOME the path starts at the current
    // folder.
    if (char const* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "cinestory/bundle-upload.json";
    char const* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".config/cinestory/bundle-upload.json";
}

std::optional<UploadSettings> LoadUploadSettings(std::filesystem::path const& file, std::filesystem::path const& repository, std::string& error)
{
    for (char const* shipped : { "resources", "content" }) {
        if (IsInside(file, repository / shipped)) {
            error = "The upload settings must not lie in " + std::string(shipped) + "/, which is packed into the game: move '" + file.string() + "' out";
            return std::nullopt;
        }
    }
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "No upload settings at '" + file.string() + "'";
        return std::nullopt;
    }
    // Mode 0640 leaves 040 under this mask and is refused, 0600 leaves 0. stat follows links, so
    // the target's mode counts.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        error = "'" + file.string() + "' is open to other users; allow its owner only (chmod 600) and try again";
        return std::nullopt;
    }
    std::ifstream in(file);
    // With exceptions off, bad JSON and a stream that did not open both give a discarded value,
    // which the next test refuses.
    nlohmann::json const json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "'" + file.string() + "' is not a JSON object";
        return std::nullopt;
    }
    auto const text = [&](char const* key) -> std::optional<std::string> {
        auto const it = json.find(key);
        if (it == json.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    UploadSettings settings;
    auto const id = text("ACCESS_KEY_ID");
    auto const secret = text("SECRET_ACCESS_KEY");
    if (!id || id->size() != 20 || !secret || secret->size() != 40) {
        error = "'" + file.string() + "' needs ACCESS_KEY_ID (20 characters) and SECRET_ACCESS_KEY (40 characters)";
        return std::nullopt;
    }
    settings.credentials = { *id, *secret };
    // A key that is absent or not a string keeps the default, while an empty string replaces it.
    settings.endpoint = text("ENDPOINT").value_or(settings.endpoint);
    settings.region = text("REGION").value_or(settings.region);
    settings.server = text("SERVER").value_or(std::string());
    settings.bucket = text("BUCKET").value_or(std::string());
    return settings;
}

}
