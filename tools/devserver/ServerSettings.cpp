/*
 * Reads the server's settings from a JSON file, or creates that file with default values and a new
 * developer token when it does not exist. The plain token goes into a file of its own, and the
 * settings keep only its hash.
 */
#include "ServerSettings.h"

#include "Crypto.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver {

namespace {

void WritePrivate(std::filesystem::path const& file, std::string const& text)
{
    // Written beside the target so that the rename stays within one file system and replaces the
    // file in one step; readers see the old text or the new one.
    std::filesystem::path const temporary = file.string() + ".tmp";
    // Mode 0600 lets only the owner read the token.
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temporary.string());
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // Flushed before the rename, so the final name does not point to data that a crash could still
    // lose.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

}

ServerSettings ServerSettings::LoadOrCreate(std::filesystem::path const& file, std::filesystem::path const& tokenFile)
{
    ServerSettings settings;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        std::string const token = RandomHex(32);
        settings.developerTokenSha256 = Sha256Hex(token);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        // The token is written before the settings. If this fails, no settings file exists and the
        // next start creates a fresh, matching pair.
        WritePrivate(tokenFile, token + "\n");
        nlohmann::ordered_json const json {
            { "developer_token_sha256", settings.developerTokenSha256 },
            { "max_body_bytes", settings.maxBodyBytes },
            { "vote_count_cap", settings.voteCountCap },
            { "email_posts_per_hour", settings.emailPostsPerHour },
            { "provider_code_seconds", settings.providerCodeSeconds },
            { "development_provider", settings.developmentProvider },
        };
        WritePrivate(file, json.dump(1) + "\n");
        return settings;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto const json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || json.is_discarded() || !json.is_object())
        throw std::runtime_error(file.string() + " is not a JSON object");
    try {
        // A missing hash becomes empty, which disables the developer token; other missing keys
        // keep their defaults. A value of the wrong type throws.
        settings.developerTokenSha256 = json.value("developer_token_sha256", std::string());
        settings.maxBodyBytes = json.value("max_body_bytes", settings.maxBodyBytes);
        settings.voteCountCap = json.value("vote_count_cap", settings.voteCountCap);
        settings.emailPostsPerHour = json.value("email_posts_per_hour", settings.emailPostsPerHour);
        settings.providerCodeSeconds = json.value("provider_code_seconds", settings.providerCodeSeconds);
        settings.developmentProvider = json.value("development_provider", settings.developmentProvider);
    } catch (nlohmann::json::exception const& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    // SHA-256 gives 32 bytes, hence 64 hex digits.
    if (!settings.developerTokenSha256.empty() && settings.developerTokenSha256.size() != 64)
        throw std::runtime_error(file.string() + ": developer_token_sha256 must be 64 hex digits");
    if (settings.voteCountCap < 1 || settings.maxBodyBytes < 1024)
        throw std::runtime_error(file.string() + ": vote_count_cap must be at least 1 and max_body_bytes at least 1024");
    return settings;
}

}
