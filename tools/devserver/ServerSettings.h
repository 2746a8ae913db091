#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace devserver {

// The server's own settings file (JSON). The developer token is kept as its SHA-256 only: the token
// itself is handed to the developer once, in a file only its owner may read, when the server makes it.
struct ServerSettings {
    std::string developerTokenSha256;  // empty: no developer operation is allowed
    std::size_t maxBodyBytes { 64 * 1024 };
    std::int64_t voteCountCap { 1000 };
    std::int64_t emailPostsPerHour { 5 };
    std::int64_t providerCodeSeconds { 300 };
    bool developmentProvider { true };

    // Reads the file; when it does not exist, writes one with a fresh developer token, whose text goes to
    // tokenFile (mode 0600). Throws with a readable message on a bad file.
    static ServerSettings LoadOrCreate(std::filesystem::path const& file, std::filesystem::path const& tokenFile);
};

}
