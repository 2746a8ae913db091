#pragma once

#include "game/ui/lobby/ILobbyServices.h"

// The lobby's services on a desktop.
class LocalLobbyServices : public RecordingLobbyServices {
};
