#pragma once

#include "game/services/AttributionSetting.h"

#include <map>
#include <string>

// The attribution service's client as AttributionManager uses it: configured and started once, then told
// of events by token, each with its callback parameters as text.
class IAttributionSdk {
public:
    struct Config {
        std::string appToken;
        bool isSandbox { false };
        AttributionSetting::kLOG_LEVEL logLevel { AttributionSetting::kLOG_LEVEL::Suppress };
    };

    virtual ~IAttributionSdk() = default;

    virtual void Start(Config const& config) = 0;
    virtual void TrackEvent(std::string const& token, std::map<std::string, std::string> const& callbackParameters) = 0;
};

// This build's attribution client: there is no attribution network, so each event goes to the backend's
// analytics route under its token, where it is stored with the player's other events.
class BackendAttributionSdk : public IAttributionSdk {
public:
    void Start(Config const& config) override;
    void TrackEvent(std::string const& token, std::map<std::string, std::string> const& callbackParameters) override;

private:
    Config m_Config;
    bool m_IsStarted { false };
};
