#include "game/ui/lobby/ILobbyServices.h"

void RecordingLobbyServices::ShowInterstitial(std::function<void()> callback)
{
    Note("Interstitial");
    if (callback)
        callback();
}

void RecordingLobbyServices::DownloadVideoBundle(std::string const& group, std::function<void()> onReady)
{
    Note("VideoBundle " + group);
    if (m_IsVideoBundleReady && onReady)
        onReady();
}
