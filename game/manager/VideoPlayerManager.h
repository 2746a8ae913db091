#pragma once

#include "game/data/VideoClipNames.h"

#include "framework/object/SingletonGameObject.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VideoRenderTexture;

// The game's one video player: turns a clip name into its group and its source (a clip in a downloaded
// chapter pack, a stream from the content service, or a copy downloaded once into the data folder), plays
// it into the video layer's picture with its three sound tracks on audio sources, and publishes the
// player's moments as run-wide events. The story, the screens and the achievement check listen to them.
class VideoPlayerManager : public Varnock::SingletonGameObject<VideoPlayerManager> {
public:
    // The video groups and the clip-name rules live in VideoClipNames.
    using kVIDEO = VideoClipNames::kVIDEO;
    enum class kAUDIO_TYPE { MainSound = 0, MainVoice = 1, OtherVoice = 2 };
    enum class kURL_VER { VER_1 = 0, VER_2 = 1 };
    // What the player is given in the first version: a clip of a video pack, or an address to stream.
    enum class kVIDEO_SOURCE_TYPE { VideoClip = 0, Url = 1 };

    // Why a clip could not be played. The story ends the episode on it instead of waiting for ever.
    struct VideoFailure {
        enum class Reason { InvalidName, MissingClip, DownloadFailed, Unplayable };
        Reason reason { Reason::Unplayable };
        kVIDEO video { kVIDEO::None };
        std::string videoName;
        std::string message;
    };

    using OnVideoPlayerHandler = engine::Event<void(engine::VideoPlayer&)>;
    using OnVideoPlayerTimeHandler = engine::Event<void(engine::VideoPlayer&, float)>;
    using OnVideoFailedHandler = engine::Event<void(VideoFailure const&)>;

    // Run-wide: they outlive a restart of the manager, and every subscriber removes its own handlers.
    static OnVideoPlayerHandler& OnPrepareHandler();
    static OnVideoPlayerHandler& OnPreStartHandler();
    static OnVideoPlayerHandler& OnStartHandler();
    static OnVideoPlayerHandler& OnFinishHandler();
    static OnVideoPlayerHandler& OnLastFinishHandler();
    static OnVideoPlayerHandler& OnSeekCompletedHandler();
    static OnVideoPlayerTimeHandler& OnTimeHandler();
    static OnVideoFailedHandler& OnFailedHandler();

    static constexpr std::string_view kEXTENSION_MP4 = VideoClipNames::kEXTENSION_MP4;
    static constexpr std::string_view kEXTENSION_MOV = VideoClipNames::kEXTENSION_MOV;

    static std::map<std::string, kVIDEO, std::less<>> const& kOBJECT_VIDEO_TYPE() { return VideoClipNames::kOBJECT_VIDEO_TYPE(); }
    static std::map<std::string, kVIDEO, std::less<>> const& kALBUM_VIDEO_TYPE() { return VideoClipNames::kALBUM_VIDEO_TYPE(); }
    static std::vector<std::string> const& kMP4_VIDEO_LIST() { return VideoClipNames::kMP4_VIDEO_LIST(); }

    // Clip names come from downloaded tables; only these may become part of a path or an address.
    static bool IsValidClipName(std::string_view videoName);
    static kVIDEO GetVideoType(std::string_view videoName) { return VideoClipNames::GetVideoType(videoName); }
    // "Video_N/<group>/<clip>.mp4": where a clip sits on the content service and in the data folder.
    static std::string GetVideoPath(kVIDEO video, std::string_view videoName, bool isContainExtension = true);
    static std::string GetExtension(kVIDEO video, std::string_view videoName) { return VideoClipNames::GetExtension(video, videoName); }
    // The file of that name in the app's streaming-assets folder.
    static std::string GetVideoUrl(std::string const& fileName);

    // ---- seams for what the rest of the game supplies ----

    // Finds a clip of the downloaded video packs: the bundle's name and the entry's full asset path.
    using ClipFinder = std::function<std::optional<engine::VideoSource>(std::string_view bundleName, std::string_view entryName)>;
    void SetClipFinder(ClipFinder finder) { m_ClipFinder = std::move(finder); }
    bool HasClipFinder() const { return static_cast<bool>(m_ClipFinder); }
    // Shows (true) or hides the loading indicator while a clip loads.
    void SetLoadingIndicator(std::function<void(bool shown)> indicator) { m_LoadingIndicator = std::move(indicator); }
    // Whether the player wants the main character's voice; read when tracks are routed.
    void SetVoiceSetting(std::function<bool()> isVoiceOn) { m_IsVoiceOn = std::move(isVoiceOn); }
    void SetContentDeliveryPath(std::string base) { m_ContentDeliveryPath = std::move(base); }
    void SetSourceMode(kURL_VER ver, kVIDEO_SOURCE_TYPE sourceType)
    {
        m_Ver = ver;
        m_VideoSourceType = sourceType;
    }

    // ---- set-up and lifetime ----

    void Initialization();
    void DisposeObject() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // ---- playing ----

    void SetClip(std::shared_ptr<VideoRenderTexture> const& renderTexture, kVIDEO video, std::string const& videoName, bool isLooping);
    // Sets the pack's clip on the player without preparing it; false when there is none (or no player).
    bool SetClip(kVIDEO video, std::string const& videoName);
    void Play();
    void Pause();
    void SavePlayState();
    bool IsPrevPlay() const { return m_IsPrevPlay; }
    void StopClip();
    void Skip();
    void SeekTimeRewind(float time);
    void SeekTimeFastForward(float time);
    double GetVideoTime() const;
    double GetVideoLength() const;
    bool IsVideoPlaying() const;
    // The clip's name for the debug panel; empty while the player plays an address.
    std::string GetClipName() const;
    engine::VideoPlayer* Player() const { return m_VideoPlayer.Get(); }

    // ---- render targets ----

    void ClearOutRenderTexture(VideoRenderTexture& renderTexture);
    void ClearOutRenderTexture();

    // ---- audio ----

    void SetAudioSetting();
    void CheckAndSetAudioSetting();
    engine::AudioSource& GetAudioSource(int count);
    void SetVideoSound(float value);
    void SetMainVoiceEnable(bool isOn);

private:
    void EndReached(engine::VideoPlayer& player);
    void PrepareCompleted(engine::VideoPlayer& player);
    void Started(engine::VideoPlayer& player);
    void SeekCompleted(engine::VideoPlayer& player);
    void ErrorReceived(engine::VideoPlayer& player, std::string const& message);

    engine::Routine CheckVideoTime();
    engine::Routine StartHander(std::uint64_t generation);
    engine::Routine ResetSkip();
    engine::Routine PauseAtEndOfFrame(std::uint64_t generation);

    void DownloadAndPlay(kVIDEO video, std::string const& videoName);
    void PlayLocalVideo(std::filesystem::path const& path);
    std::optional<engine::VideoSource> GetVideoClip(kVIDEO video, std::string_view videoName) const;
    std::optional<std::filesystem::path> LocalVideoPath(kVIDEO video, std::string_view videoName) const;

    // Stops whatever the previous clip still had coming: a download, a prepare, a deferred pause.
    void BeginClip();
    void Fail(VideoFailure::Reason reason, std::string message);
    void FailLater(VideoFailure::Reason reason, std::string message);
    void ShowLoading(bool shown);
    int TrackOf(kAUDIO_TYPE type) const { return m_DicOfAudioTrack.at(type); }

    std::map<kAUDIO_TYPE, int> m_DicOfAudioTrack;
    engine::Ref<engine::VideoPlayer> m_VideoPlayer;
    std::vector<engine::Ref<engine::AudioSource>> m_ListOfAudioSource;
    float m_FloatTime { 0 };
    int m_AudioTrackCount { 0 };
    bool m_IsPrevPlay { false };
    bool m_IsSkip { false };
    kVIDEO_SOURCE_TYPE m_VideoSourceType { kVIDEO_SOURCE_TYPE::VideoClip };
    kURL_VER m_Ver { kURL_VER::VER_1 };

    std::weak_ptr<VideoRenderTexture> m_RenderTexture;
    std::uint64_t m_PresentedSerial { 0 };
    engine::RoutineHandle m_TimeRoutine;

    // Bumped by every SetClip and StopClip: answers that belong to an older clip are dropped.
    std::uint64_t m_ClipGeneration { 0 };
    kVIDEO m_Video { kVIDEO::None };
    std::string m_VideoName;
    bool m_PlaysAddress { false };
    std::unique_ptr<engine::HttpClient> m_Http;
    engine::HttpTransfer m_Download;

    ClipFinder m_ClipFinder;
    std::function<void(bool)> m_LoadingIndicator;
    std::function<bool()> m_IsVoiceOn;
    std::string m_ContentDeliveryPath;
};

constexpr auto EnumNameTable(VideoPlayerManager::kAUDIO_TYPE)
{
    using E = VideoPlayerManager::kAUDIO_TYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::MainSound, "MainSound" }, { E::MainVoice, "MainVoice" }, { E::OtherVoice, "OtherVoice" } });
}

constexpr auto EnumNameTable(VideoPlayerManager::kURL_VER)
{
    using E = VideoPlayerManager::kURL_VER;
    return std::to_array<engine::EnumEntry<E>>({ { E::VER_1, "VER_1" }, { E::VER_2, "VER_2" } });
}
