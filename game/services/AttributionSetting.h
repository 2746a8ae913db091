#pragma once

#include "engine/assets/Json.h"

#include <string>
#include <string_view>

// The attribution service's settings asset "AttributionSetting" of the app's resources: the app's token,
// the environment, the log level and the token of each event the game sends. Loaded on first use and
// kept; a missing or unreadable asset leaves the defaults (no tokens, so nothing is sent).
class AttributionSetting {
public:
    // The attribution service's log levels; Suppress keeps it silent.
    enum class kLOG_LEVEL : int { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

    static constexpr char const* kASSET_NAME = "AttributionSetting";

    static AttributionSetting const& Instance();

    std::string const& AppToken() const { return m_AppToken; }
    bool IsSandboxMode() const { return m_IsSandboxMode; }
    kLOG_LEVEL LogLevel() const { return m_LogLevel; }
    // The token of a game event ("ENTER_GAME"); empty when the asset gives none.
    std::string EventToken(std::string_view eventName) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("m_AppToken", &AttributionSetting::m_AppToken);
        field("m_IsSandboxMode", &AttributionSetting::m_IsSandboxMode);
        field("m_LogLevel", &AttributionSetting::m_LogLevel);
        field("m_EventTokens", &AttributionSetting::m_EventTokens);
    }

private:
    std::string m_AppToken;
    bool m_IsSandboxMode { false };
    kLOG_LEVEL m_LogLevel { kLOG_LEVEL::Suppress };
    // An object of event name to token.
    engine::Json m_EventTokens { engine::Json::object() };
};
