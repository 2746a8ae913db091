#pragma once

#include "game/data/user/VersionData.h"

#include <cstdint>
#include <optional>
#include <string>

// The server configuration of this run; never stored.
struct ServerData {
    std::int64_t DT { 0 };
    // The app is outdated when its version is below this.
    int ESSENTIAL_VERSION { 0 };
    // Where the player updates the app.
    std::string URL;
    // This build's version entry; none when the configuration has no entry for it. It is picked out of
    // the platform record's list by the manager, so it is not one of the fields read by name below.
    std::optional<VersionData> VERSION;
    std::string EMAIL_PRMOTION_ENDPOINT;

    bool operator==(ServerData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("DT", &ServerData::DT);
        field("ESSENTIAL_VERSION", &ServerData::ESSENTIAL_VERSION);
        field("URL", &ServerData::URL);
        field("EMAIL_PRMOTION_ENDPOINT", &ServerData::EMAIL_PRMOTION_ENDPOINT);
    }
};
