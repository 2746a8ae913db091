#pragma once

#include "game/ui/lobby/ILobbyServices.h"

// The lobby's services on a desktop: notifications are not offered.
class LocalLobbyServices : public RecordingLobbyServices {
public:
    bool IsNotificationPermitted() override { return false; }
};
