/*
 * Notes each interstitial request and calls back at once, if a callback is given.
 */
#include "game/ui/lobby/ILobbyServices.h"

void RecordingLobbyServices::ShowInterstitial(std::function<void()> callback)
{
    Note("Interstitial");
    if (callback)
        callback();
}
