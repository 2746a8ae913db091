#pragma once

#include "game/data/user/SettingData.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the lobby asks of the platform services around it that the game does not have yet: the
// notification permission (the sign-in and the messaging topic go through the backend client, analytics
// and the advertisement through EventManager and AdManager, a chapter's video group through the download
// screen). Each service installs its own answer as it joins the game (UILobby::SetServices).
class ILobbyServices {
public:
    using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

    virtual ~ILobbyServices() = default;

    virtual bool IsNotificationPermitted() = 0;
};

class RecordingLobbyServices : public ILobbyServices {
public:
    void SetNotificationPermitted(bool permitted) { m_IsNotificationPermitted = permitted; }

    bool IsNotificationPermitted() override { return m_IsNotificationPermitted; }

private:
    bool m_IsNotificationPermitted { true };
};
