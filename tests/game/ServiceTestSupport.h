#pragma once

#include "game/services/AttributionManager.h"

#include <memory>
#include <string>
#include <vector>

namespace service_testing {

// The game's attribution client, keeping a record of every event it is handed (by token) before passing it
// on to the backend.
class RecordingAttributionSdk : public BackendAttributionSdk {
public:
    explicit RecordingAttributionSdk(std::shared_ptr<std::vector<std::string>> sent) : m_Sent(std::move(sent)) { }

    void TrackEvent(std::string const& token, std::map<std::string, std::string> const& callbackParameters) override
    {
        m_Sent->push_back(token);
        BackendAttributionSdk::TrackEvent(token, callbackParameters);
    }

private:
    std::shared_ptr<std::vector<std::string>> m_Sent;
};

// Puts the recording client in place (before the start-up starts it); the tokens it is handed land in the
// list returned.
inline std::shared_ptr<std::vector<std::string>> RecordAttribution()
{
    auto sent = std::make_shared<std::vector<std::string>>();
    AttributionManager::Instance().SetSdk(std::make_unique<RecordingAttributionSdk>(sent));
    return sent;
}

// The event name a token stands for ("ENTER_GAME"), or the token itself when it stands for none.
inline std::string AttributionName(std::string const& token)
{
    for (auto const& entry : engine::EnumMembers<AttributionManager::kEVENT_NAME>())
        if (std::string const* known = AttributionManager::Instance().Token(entry.value); known && *known == token)
            return std::string(entry.name);
    return token;
}

// The names of the attribution events sent so far and then of those still queued, in order.
inline std::vector<std::string> AttributionEvents(std::vector<std::string> const& sent)
{
    std::vector<std::string> names;
    for (auto const& token : sent)
        names.push_back(AttributionName(token));
    for (auto const& queued : AttributionManager::Instance().QueueOfEvent())
        names.push_back(AttributionName(queued.NAME));
    return names;
}

}
