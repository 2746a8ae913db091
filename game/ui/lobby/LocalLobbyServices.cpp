#include "game/ui/lobby/LocalLobbyServices.h"

// The chapter video groups come through the download screen now; the host folder is no longer read here.
LocalLobbyServices::LocalLobbyServices(std::filesystem::path)
{
}
