#pragma once

#include "game/ui/lobby/ILobbyServices.h"

#include <filesystem>
#include <memory>

class VideoPackClips;

// The lobby's services on a desktop: notifications are not offered, and a chapter's video group is read
// from the packs of the local content host folder that the build makes.
class LocalLobbyServices : public RecordingLobbyServices {
public:
    explicit LocalLobbyServices(std::filesystem::path hostFolder);
    ~LocalLobbyServices() override;

    bool IsNotificationPermitted() override { return false; }
    void DownloadVideoBundle(std::string const& group, std::function<void()> onReady) override;

private:
    std::filesystem::path m_HostFolder;
    std::shared_ptr<VideoPackClips> m_Clips;
};
