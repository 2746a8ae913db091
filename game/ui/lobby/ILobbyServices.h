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

};

class RecordingLobbyServices : public ILobbyServices {
public:
};
