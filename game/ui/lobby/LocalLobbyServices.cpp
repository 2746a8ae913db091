#include "game/ui/lobby/LocalLobbyServices.h"

#include "game/manager/VideoPlayerManager.h"
#include "game/video/VideoPackClips.h"

#include "engine/assets/ContentName.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace {

// The video bundle versions under hostFolder/AOS_VIDEO, newest first.
std::vector<std::filesystem::path> VideoVersionFolders(std::filesystem::path const& hostFolder)
{
    std::vector<std::pair<int, std::filesystem::path>> versions;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(hostFolder / "AOS_VIDEO", error)) {
        std::string const name = entry.path().filename().string();
        int version = 0;
        auto const [end, parse] = std::from_chars(name.data(), name.data() + name.size(), version);
        if (parse == std::errc {} && end == name.data() + name.size() && entry.is_directory(error))
            versions.emplace_back(version, entry.path());
    }
    std::sort(versions.begin(), versions.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> folders;
    for (auto& [version, folder] : versions)
        folders.push_back(std::move(folder));
    return folders;
}

}

LocalLobbyServices::LocalLobbyServices(std::filesystem::path hostFolder)
    : m_HostFolder(std::move(hostFolder))
    , m_Clips(std::make_shared<VideoPackClips>())
{
}

LocalLobbyServices::~LocalLobbyServices() = default;

void LocalLobbyServices::DownloadVideoBundle(std::string const& group, std::function<void()> onReady)
{
    RecordingLobbyServices::DownloadVideoBundle(group, {});
    if (!engine::ContentName::IsSafeName(group)) {
        engine::Log::Warning("The video group '", group, "' is not a plain name");
        return;
    }
    std::string pack = group;
    std::transform(pack.begin(), pack.end(), pack.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!m_Clips->HasPack(pack)) {
        bool found = false;
        for (auto const& folder : VideoVersionFolders(m_HostFolder))
            if (std::filesystem::exists(folder / group / pack) && m_Clips->AddPack(folder / group / pack)) {
                found = true;
                break;
            }
        if (!found) {
            engine::Log::Warning("The video group '", group, "' is not in the local content folder");
            return;
        }
    }
    // A restart makes the player anew, so the finder is handed over each time a group is asked for.
    VideoPlayerManager::Instance().SetClipFinder([clips = m_Clips](std::string_view bundle, std::string_view entry) { return clips->Find(bundle, entry); });
    if (onReady)
        onReady();
}
