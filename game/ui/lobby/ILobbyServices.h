#pragma once

#include "game/data/user/SettingData.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the lobby asks of the platform services around it that the game does not have yet: analytics and
// the interstitial advertisement (the sign-in and the messaging topic go through the backend client, the
// notification permission through the notification manager, a chapter's video group through the download
// screen). Each service installs its own answer as
// it joins the game (UILobby::SetServices); until then RecordingLobbyServices answers and keeps one
// ordered log.
class ILobbyServices {
public:
    using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

    virtual ~ILobbyServices() = default;

    virtual void AppEvent(std::string_view eventName) = 0;
    // Calls back once the advertisement is over (at once when there is none).
    virtual void ShowInterstitial(std::function<void()> callback) = 0;
};

class RecordingLobbyServices : public ILobbyServices {
public:
    // Each request as one line, in the order asked: "Interstitial", "AppEvent PROMO_CROSS".
    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    void AppEvent(std::string_view eventName) override { Note("AppEvent " + std::string(eventName)); }
    void ShowInterstitial(std::function<void()> callback) override;

protected:
    void Note(std::string line) { m_Log.push_back(std::move(line)); }

private:
    std::vector<std::string> m_Log;
};
