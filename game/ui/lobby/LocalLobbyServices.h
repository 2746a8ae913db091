#pragma once

#include "game/ui/lobby/ILobbyServices.h"

#include <filesystem>

// The lobby's services on a desktop without the online backend: a guest sign-in always succeeds, the
// phone-only sign-ins fail (so the lobby falls back to the guest one) and notifications are not offered.
class LocalLobbyServices : public RecordingLobbyServices {
public:
    explicit LocalLobbyServices(std::filesystem::path hostFolder = {});

    bool IsNotificationPermitted() override { return false; }

protected:
    bool SignInResult(kLOGIN_TYPE type) override { return type == kLOGIN_TYPE::Guest; }
};
