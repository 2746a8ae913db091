/*
 * Plays the story's clips through one engine video player and passes the player's notices on as
 * events. SetClip picks a source (a bundled clip, an address or a downloaded file) and starts
 * preparing it; PrepareCompleted then starts playback, and LateUpdate hands new frames to the
 * render texture. Setting, stopping or failing a clip raises m_ClipGeneration, and delayed work
 * compares the number it started with, so that work left over from a former clip is dropped.
 * Initialization has to run first, because without a player most calls do nothing.
 */
#include "game/manager/VideoPlayerManager.h"

#include "game/constants/Constants.h"
#include "game/constants/DeveloperMode.h"
#include "game/constants/SharedEnums.h"
#include "game/video/VideoRenderTexture.h"

#include "framework/resource/ResourceManager.h"

#include "engine/assets/ContentName.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/media/FfmpegVideoPlayer.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/RoutineScheduler.h"

#include <cmath>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// preStart is raised at once when the player starts and start two frames later; finish and
// lastFinish follow each other directly at the end of a clip that does not loop.
struct VideoPlayerEvents {
    VideoPlayerManager::OnVideoPlayerHandler prepare;
    VideoPlayerManager::OnVideoPlayerHandler preStart;
    VideoPlayerManager::OnVideoPlayerHandler start;
    VideoPlayerManager::OnVideoPlayerHandler finish;
    VideoPlayerManager::OnVideoPlayerHandler lastFinish;
    VideoPlayerManager::OnVideoPlayerHandler seekCompleted;
    VideoPlayerManager::OnVideoPlayerTimeHandler time;
    VideoPlayerManager::OnVideoFailedHandler failed;
};

// The handlers belong to the current runtime and not to a manager object, so disposing of the
// manager does not go through them, and a later manager in the same runtime raises the same
// events.
VideoPlayerEvents& Events()
{
    return engine::Runtime::Current().Locals().Get<VideoPlayerEvents>();
}

}

// ---- events ----

VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnPrepareHandler() { return Events().prepare; }
VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnPreStartHandler() { return Events().preStart; }
VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnStartHandler() { return Events().start; }
VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnFinishHandler() { return Events().finish; }
VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnLastFinishHandler() { return Events().lastFinish; }
VideoPlayerManager::OnVideoPlayerHandler& VideoPlayerManager::OnSeekCompletedHandler() { return Events().seekCompleted; }
VideoPlayerManager::OnVideoPlayerTimeHandler& VideoPlayerManager::OnTimeHandler() { return Events().time; }
VideoPlayerManager::OnVideoFailedHandler& VideoPlayerManager::OnFailedHandler() { return Events().failed; }

// ---- names and paths ----

bool VideoPlayerManager::IsValidClipName(std::string_view videoName)
{
    return engine::ContentName::IsClipName(videoName);
}

std::string VideoPlayerManager::GetVideoPath(kVIDEO video, std::string_view videoName, bool)
{
    // Gives the root with "_N", then the type, the name and the extension, as in
    // root_N/TYPE/name.mp4. The same relative path is appended to the delivery address and to the
    // local data folder, so a change moves both together. The unnamed bool has no influence.
    std::string path(Constants::kROOT_VIDEO);
    path += "_N/";
    path += engine::EnumToString(video);
    path += '/';
    path += videoName;
    path += kEXTENSION_MP4;
    return path;
}

// ---- set-up and lifetime ----

void VideoPlayerManager::Initialization()
{
    // The numbers are the positions of the audio tracks within a clip. The size of this map also
    // gives the track count assumed until a prepared clip reports its own.
    m_DicOfAudioTrack = { { kAUDIO_TYPE::MainSound, 0 }, { kAUDIO_TYPE::MainVoice, 2 }, { kAUDIO_TYPE::OtherVoice, 1 } };
    if (m_ContentDeliveryPath.empty())
        m_ContentDeliveryPath = std::string(Constants::kCLOUD_FRONT_PATH);

    // A player component that is already on the object is used as it is; the FFmpeg player is
    // added only when there is none.
    engine::VideoPlayer* player = GetSceneObject().GetComponent<engine::VideoPlayer>();
    if (!player)
        player = &GetSceneObject().AddComponent<engine::FfmpegVideoPlayer>();
    // On a repeated call with the same player the subscriptions are left alone and only the
    // settings below are applied again.
    if (m_VideoPlayer.Get() != player) {
        m_VideoPlayer = player;
        player->loopPointReached.AddUnique(this, &VideoPlayerManager::EndReached);
        player->prepareCompleted.AddUnique(this, &VideoPlayerManager::PrepareCompleted);
        player->started.AddUnique(this, &VideoPlayerManager::Started);
        player->seekCompleted.AddUnique(this, &VideoPlayerManager::SeekCompleted);
        player->errorReceived.AddUnique(this, &VideoPlayerManager::ErrorReceived);
    }
    player->SetSkipOnDrop(true);
    player->SetControlledAudioTrackCount(static_cast<int>(m_DicOfAudioTrack.size()));
    // Has to be set before SetAudioSetting, which creates and routes as many audio sources as this
    // number says.
    m_AudioTrackCount = static_cast<int>(m_DicOfAudioTrack.size());
    SetAudioSetting();

    // A second loop would publish each time step twice, so a running one is kept.
    if (!m_TimeRoutine.IsRunning())
        m_TimeRoutine = StartRoutine(CheckVideoTime());
}

void VideoPlayerManager::DisposeObject()
{
    // Raised first, so that posted failures, waiting routines and a download answer already on its
    // way find a different number and do nothing.
    ++m_ClipGeneration;
    m_Download.Cancel();
    if (engine::VideoPlayer* player = m_VideoPlayer.Get()) {
        // The notices are removed before Stop, so that nothing the player raises while stopping
        // can reach a manager that is being taken down.
        player->loopPointReached.Remove(this, &VideoPlayerManager::EndReached);
        player->prepareCompleted.Remove(this, &VideoPlayerManager::PrepareCompleted);
        player->started.Remove(this, &VideoPlayerManager::Started);
        player->seekCompleted.Remove(this, &VideoPlayerManager::SeekCompleted);
        player->errorReceived.Remove(this, &VideoPlayerManager::ErrorReceived);
        player->Stop();
    }
    StopRoutine(m_TimeRoutine);
    m_VideoPlayer.Reset();
    ShowLoading(false);
    SingletonGameObject::DisposeObject();
}

void VideoPlayerManager::OnDestroy()
{
    m_Download.Cancel();
    // The client's worker must be gone before the dispatcher it answers through.
    m_Http.reset();
}

void VideoPlayerManager::LateUpdate()
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    auto target = m_RenderTexture.lock();
    // The serial tells whether the player has a new frame; an unchanged one is not copied again.
    // It is recorded only after a frame was really presented, so a missing frame is tried again on
    // the next update.
    if (!player || !target || player->FrameSerial() == m_PresentedSerial)
        return;
    if (engine::VideoFrame const* frame = player->CurrentFrame()) {
        target->Present(*frame);
        m_PresentedSerial = player->FrameSerial();
    }
}

// ---- playing ----

void VideoPlayerManager::SetClip(std::shared_ptr<VideoRenderTexture> const& renderTexture, kVIDEO video, std::string const& videoName, bool isLooping)
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player) {
        engine::Log::Error("VideoPlayerManager.SetClip before Initialization");
        return;
    }
    // Comes before everything else, since the download and the failures started below remember the
    // generation that is set here.
    BeginClip();
    if (video == kVIDEO::None)
        video = GetVideoType(videoName);
    m_Video = video;
    m_VideoName = videoName;

    // Only a texture that is new to the manager is cleared. The one already in use keeps its last
    // picture until the next clip delivers a frame or fails.
    if (renderTexture && renderTexture != m_RenderTexture.lock())
        ClearOutRenderTexture(*renderTexture);
    m_RenderTexture = renderTexture;
    // Marks the player's present frame as already shown; otherwise LateUpdate would draw the last
    // picture of the former clip into the new target.
    m_PresentedSerial = player->FrameSerial();
    player->SetLooping(isLooping);
    ShowLoading(true);

    // The name becomes part of a path and of an address, so it is checked before either is built.
    // The source is emptied as well, or the former clip would play on under the new name.
    if (!IsValidClipName(videoName)) {
        player->SetSource({});
        FailLater(VideoFailure::Reason::InvalidName, "the clip name '" + videoName + "' may hold only letters, digits and '_'");
        return;
    }

    if (auto* developer = DeveloperMode::Instance(); developer && developer->IsDevelopMode(DeveloperModeFlags::UpSpeed))
        player->SetPlaybackSpeed(static_cast<float>(developer->GetUpSpeed()));

    // This branch does not reach the Prepare at the end; PlayLocalVideo prepares the clip once its
    // file is there.
    if (m_Ver == kURL_VER::VER_2) {
        DownloadAndPlay(video, videoName);
        return;
    }
    if (m_VideoSourceType == kVIDEO_SOURCE_TYPE::Url) {
        m_PlaysAddress = true;
        auto address = engine::VideoSource::Url(m_ContentDeliveryPath + "/" + GetVideoPath(video, videoName, true));
        // The same address again must be prepared anew, or no prepared notice would ever come.
        if (player->Source() == address)
            player->SetSource({});
        player->SetSource(std::move(address));
    } else {
        auto clip = GetVideoClip(video, videoName);
        if (!clip) {
            // Preparing what the player still holds would play the previous clip as this one.
            player->SetSource({});
            FailLater(VideoFailure::Reason::MissingClip, "no clip " + videoName + " in the video pack " + engine::EnumToString(video));
            return;
        }
        // An equal source is emptied first here too, so that the same clip played twice in a row
        // is prepared again.
        if (player->Source() == *clip)
            player->SetSource({});
        player->SetSource(std::move(*clip));
    }
    CheckAndSetAudioSetting();
    // Only starts the preparation. Playback begins in PrepareCompleted, and a failure arrives
    // through ErrorReceived.
    player->Prepare();
}

bool VideoPlayerManager::SetClip(kVIDEO video, std::string const& videoName)
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player || !IsValidClipName(videoName))
        return false;
    auto clip = GetVideoClip(video, videoName);
    if (!clip)
        return false;
    // Unlike the longer SetClip, this one only hands over the source: it starts no new generation,
    // prepares nothing and raises no failure. The caller learns from the result whether there was
    // a player, a valid name and a clip.
    player->SetSource(std::move(*clip));
    return true;
}

std::string VideoPlayerManager::GetVideoUrl(std::string const& fileName)
{
    return (Varnock::ResourceManager::StreamingAssetsPath() / fileName).string();
}

void VideoPlayerManager::Play()
{
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
        player->Play();
}

void VideoPlayerManager::Pause()
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player)
        return;
    auto const frameCount = static_cast<std::int64_t>(player->FrameCount());
    // Within the last two frames the pause waits for the end of the frame: of 300 frames, that is
    // from frame 298 on. The signed count matters, since 0 frames then give a limit of -2 instead
    // of wrapping round.
    if (player->Frame() >= frameCount - 2) {
        StartRoutine(PauseAtEndOfFrame(m_ClipGeneration));
        return;
    }
    player->Pause();
}

void VideoPlayerManager::SavePlayState()
{
    m_IsPrevPlay = IsVideoPlaying();
}

void VideoPlayerManager::StopClip()
{
    // The new generation keeps a pending start notice, pause or download of the stopped clip from
    // taking effect afterwards.
    BeginClip();
    ShowLoading(false);
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player)
        return;
    player->Stop();
    // Must come before the reset below, because the texture is reached through m_RenderTexture.
    ClearOutRenderTexture();
    player->SetSource({});
    m_RenderTexture.reset();
    player->SetLooping(false);
    m_PlaysAddress = false;
    m_VideoName.clear();
}

void VideoPlayerManager::Skip()
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player || m_IsSkip)
        return;
    // Stops 0.1 s short of the end, so that the clip still runs out by itself and EndReached
    // raises the finish events. A clip of 60 s jumps to 59.9; from 59.9 on the call does nothing.
    // A length of 0 gives -0.1, which also ends the call.
    double const target = player->Length() - 0.1;
    if (player->Time() >= target)
        return;
    // Ignores further skips until ResetSkip clears the flag two frames later, which gives the seek
    // time to take effect.
    m_IsSkip = true;
    player->SetTime(target);
    StartRoutine(ResetSkip());
    // A paused clip has to run, or it would stand at the target and not reach its end.
    if (!player->IsPlaying())
        player->Play();
}

void VideoPlayerManager::SeekTimeRewind(float time)
{
    // Does not go below 0.1 s: at 3 s, rewinding by 5 gives -2 and is raised to 0.1.
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
        player->SetTime(std::max(player->Time() - time, 0.1));
}

void VideoPlayerManager::SeekTimeFastForward(float time)
{
    // Leaves the last 0.1 s to be played, as Skip does: at 58 s of 60, going forward by 5 gives 63
    // and is cut to 59.9, so the finish events still come from playback.
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
        player->SetTime(std::min(player->Time() + time, player->Length() - 0.1));
}

double VideoPlayerManager::GetVideoTime() const
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    return player ? player->Time() : 0;
}

double VideoPlayerManager::GetVideoLength() const
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    return player ? player->Length() : 0;
}

bool VideoPlayerManager::IsVideoPlaying() const
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    return player && player->IsPlaying();
}

std::string VideoPlayerManager::GetClipName() const
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    // A name is given only for bundled clips. Addresses and downloaded files set m_PlaysAddress
    // and count as having no clip, as does an empty source.
    if (!player || m_PlaysAddress || player->Source().IsNone())
        return {};
    return m_VideoName;
}

// ---- render targets ----

void VideoPlayerManager::ClearOutRenderTexture(VideoRenderTexture& renderTexture)
{
    renderTexture.Clear();
}

void VideoPlayerManager::ClearOutRenderTexture()
{
    // The texture is held weakly, so its owner may have released it already; then there is nothing
    // to clear.
    if (auto target = m_RenderTexture.lock())
        ClearOutRenderTexture(*target);
}

// ---- audio ----

void VideoPlayerManager::SetAudioSetting()
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player)
        return;
    // Goes upwards from 0, which GetAudioSource relies on when it creates missing sources.
    // Unmuting each source first undoes a mute left from an earlier setting; the voice is muted
    // again below if needed.
    for (int i = 0; i < m_AudioTrackCount; ++i) {
        player->EnableAudioTrack(i, true);
        engine::AudioSource& source = GetAudioSource(i);
        player->SetTargetAudioSource(i, engine::Ref<engine::AudioSource>(source));
        source.SetMute(false);
    }
    int const voice = TrackOf(kAUDIO_TYPE::MainVoice);
    // Without an installed callback the voice counts as on.
    bool const voiceOn = !m_IsVoiceOn || m_IsVoiceOn();
    // A clip may have fewer tracks than the voice's number: with 1 track, voice 2 is out of range,
    // and asking for it would create a source that no track feeds.
    if (!voiceOn && voice < m_AudioTrackCount)
        GetAudioSource(voice).SetMute(true);
}

void VideoPlayerManager::CheckAndSetAudioSetting()
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player)
        return;
    int const count = player->AudioTrackCount();
    // Before a clip is prepared the player knows no tracks; keep the routing for the usual three.
    if (count <= 0 || count == m_AudioTrackCount)
        return;
    // Limited to what the player can route. The number stays in force for the following clips
    // until one with a different layout is prepared.
    m_AudioTrackCount = std::min(count, engine::VideoPlayer::kMAX_AUDIO_TRACKS);
    SetAudioSetting();
}

engine::AudioSource& VideoPlayerManager::GetAudioSource(int count)
{
    // Sources destroyed elsewhere are dropped first, so that the reference returned below is a
    // live one. The remaining ones move up and may then serve a lower track.
    std::erase_if(m_ListOfAudioSource, [](engine::Ref<engine::AudioSource> const& source) { return !source; });
    if (count >= 0 && count < static_cast<int>(m_ListOfAudioSource.size()))
        return *m_ListOfAudioSource[static_cast<std::size_t>(count)];
    // At most one source is added per call, at the end of the list. It gets the number count only
    // if count equals the current size, so missing sources have to be requested in ascending
    // order. The new object is a child of the manager.
    engine::SceneObject& object = GetSceneObject().GetScene().CreateObject(
        "AudioSourceForVideo" + std::to_string(m_ListOfAudioSource.size()), &GetTransform());
    object.SetTag(std::string(engine::EnumName(kTAG::AudioSourceForVideo)));
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    m_ListOfAudioSource.emplace_back(source);
    return source;
}

void VideoPlayerManager::SetVideoSound(float value)
{
    for (auto const& source : m_ListOfAudioSource)
        if (source)
            source->SetVolume(value);
}

void VideoPlayerManager::SetMainVoiceEnable(bool isOn)
{
    auto const track = static_cast<std::size_t>(TrackOf(kAUDIO_TYPE::MainVoice));
    // Changes an existing source only; before the routing is set up the call has no effect.
    if (track < m_ListOfAudioSource.size() && m_ListOfAudioSource[track])
        m_ListOfAudioSource[track]->SetMute(!isOn);
}

// ---- notices of the player ----

void VideoPlayerManager::PrepareCompleted(engine::VideoPlayer& player)
{
    // The engine learns a clip's tracks only when it opens it, so a new layout is taken over here too.
    CheckAndSetAudioSetting();
    // Playback has begun and the loading indicator is gone before the subscribers hear of it, so a
    // subscriber that pauses the clip in the event is not overruled here.
    player.Play();
    ShowLoading(false);
    OnPrepareHandler().Raise(player);
}

void VideoPlayerManager::Started(engine::VideoPlayer& player)
{
    // CheckVideoTime waits for 0.1 s past this value. If a former clip left 42.0 here, the new one
    // would publish no time before 42.1.
    m_FloatTime = 0;
    OnPreStartHandler().Raise(player);
    StartRoutine(StartHander(m_ClipGeneration));
}

void VideoPlayerManager::EndReached(engine::VideoPlayer& player)
{
    // Also needed when looping: the next round starts at the beginning, and its times would
    // otherwise be held back until the old position was passed.
    m_FloatTime = 0;
    if (player.IsLooping())
        return;
    // The subscribers of finish run first and may already set the next clip; lastFinish is still
    // raised after them.
    OnFinishHandler().Raise(player);
    OnLastFinishHandler().Raise(player);
}

void VideoPlayerManager::SeekCompleted(engine::VideoPlayer& player)
{
    // After a jump back from 50 s to 10 s the time routine would otherwise stay silent until 50.1.
    m_FloatTime = 0;
    OnSeekCompletedHandler().Raise(player);
}

void VideoPlayerManager::ErrorReceived(engine::VideoPlayer&, std::string const& message)
{
    Fail(VideoFailure::Reason::Unplayable, message);
}

// ---- routines ----

engine::Routine VideoPlayerManager::CheckVideoTime()
{
    // Tests for the player as well, so once this wait has ended the player can be dereferenced.
    // nextStep also ends when the player is gone, which leads the loop back to this wait.
    engine::WaitUntil const playing { [this] { return IsVideoPlaying(); } };
    // The step is added in float, as the time was published, so 0.4 is followed at 0.5 and not a frame late.
    engine::WaitUntil const nextStep { [this] { return !m_VideoPlayer || m_VideoPlayer->Time() >= static_cast<double>(m_FloatTime + 0.1f); } };
    for (;;) {
        // Waited for in each round, so a clip paused between two steps publishes no time until it
        // plays again.
        co_await playing;
        engine::VideoPlayer& player = *m_VideoPlayer;
        // Halves go to the even neighbour (the default rounding mode), so 0.25 s is published as 0.2.
        float const t = std::nearbyint(static_cast<float>(player.Time()) * 10.0f) / 10.0f;
        // Stored before the event: if a subscriber's seek resets the value to 0, that reset must
        // not be overwritten afterwards. At 7.34 s this publishes 7.3 and waits for 7.4.
        m_FloatTime = t;
        OnTimeHandler().Raise(player, t);
        co_await nextStep;
    }
}

engine::Routine VideoPlayerManager::StartHander(std::uint64_t generation)
{
    co_await engine::WaitFrames { 2 };
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    // If the clip was changed, stopped or failed during the two frames, its start is no longer
    // announced.
    if (player && generation == m_ClipGeneration)
        OnStartHandler().Raise(*player);
}

engine::Routine VideoPlayerManager::ResetSkip()
{
    co_await engine::WaitFrames { 2 };
    m_IsSkip = false;
}

engine::Routine VideoPlayerManager::PauseAtEndOfFrame(std::uint64_t generation)
{
    co_await engine::EndOfFrame {};
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    // Without the comparison, a clip set later in the same frame would be paused in place of the
    // one that was meant.
    if (player && generation == m_ClipGeneration)
        player->Pause();
}

// ---- sources ----

std::optional<engine::VideoSource> VideoPlayerManager::GetVideoClip(kVIDEO video, std::string_view videoName) const
{
    // With no type or no installed finder there is no clip, which the longer SetClip reports as
    // MissingClip.
    if (video == kVIDEO::None || !m_ClipFinder)
        return std::nullopt;
    std::string const group(engine::EnumName(video));
    // The entry within the pack is the bundle's resource path, the video root, the type, the name
    // and the extension. The root has no "_N" here, unlike in GetVideoPath.
    std::string entry = Varnock::ResourceManager::Instance().GetBundleSettings().m_BundleResourcePath;
    entry += std::string(Constants::kROOT_VIDEO) + "/" + group + "/" + std::string(videoName) + std::string(kEXTENSION_MP4);
    return m_ClipFinder(group, entry);
}

std::optional<fs::path> VideoPlayerManager::LocalVideoPath(kVIDEO video, std::string_view videoName) const
{
    fs::path const root = fs::path(engine::Application::DataPath()) / (std::string(Constants::kROOT_VIDEO) + "_N");
    fs::path const path = (fs::path(engine::Application::DataPath()) / GetVideoPath(video, videoName, true)).lexically_normal();
    std::error_code error;
    // The weak form accepts a file that does not exist yet, the normal case before a download, and
    // still resolves symbolic links in the part that exists.
    fs::path const realRoot = fs::weakly_canonical(root, error);
    fs::path const realPath = fs::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    // Compares the resolved paths: TYPE/name.mp4 lies inside the root, while a result beginning
    // with ".." leads out of it and is refused. An empty result means that no relative path
    // exists.
    auto const relative = realPath.lexically_relative(realRoot);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return std::nullopt;
    return path;
}

void VideoPlayerManager::DownloadAndPlay(kVIDEO video, std::string const& videoName)
{
    auto const local = LocalVideoPath(video, videoName);
    if (!local) {
        FailLater(VideoFailure::Reason::InvalidName, "the clip " + videoName + " would be stored outside the video folder");
        return;
    }
    std::error_code error;
    // A file that is present is played without asking the server, so a clip changed there is not
    // fetched again while the local file remains.
    if (fs::is_regular_file(*local, error)) {
        PlayLocalVideo(*local);
        return;
    }
    // The previous clip must not play on under the loading indicator: its end would pass for this one's.
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
        player->SetSource({});
    // Created at the first download and kept for later ones. Answers come through the runtime's
    // dispatcher.
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    std::uint64_t const generation = m_ClipGeneration;
    std::string const url = m_ContentDeliveryPath + "/" + GetVideoPath(video, videoName, true);
    engine::Ref<VideoPlayerManager> self(this);
    // The manager may be gone, or already on another clip, when the answer arrives. The callback
    // therefore holds a reference that it checks, together with the generation and its own copy of
    // the path.
    m_Download = m_Http->Send(engine::HttpRequest::Download(url, *local), [self, generation, path = *local](engine::HttpResponse const& response) {
        VideoPlayerManager* manager = self.Get();
        if (!manager || generation != manager->m_ClipGeneration)
            return;
        if (!response.Ok()) {
            manager->Fail(VideoFailure::Reason::DownloadFailed, response.message);
            return;
        }
        manager->PlayLocalVideo(path);
    });
}

void VideoPlayerManager::PlayLocalVideo(fs::path const& path)
{
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player)
        return;
    // Set here because BeginClip has cleared it; as a result GetClipName gives no name for a
    // downloaded clip.
    m_PlaysAddress = true;
    auto source = engine::VideoSource::File(path);
    // As in SetClip, an equal source is emptied first, so that the prepared notice comes again.
    if (player->Source() == source)
        player->SetSource({});
    player->SetSource(std::move(source));
    player->Prepare();
}

// ---- failures and the loading indicator ----

void VideoPlayerManager::BeginClip()
{
    // Cancelling alone might come too late for an answer that is already queued; the raised number
    // makes its callback return.
    ++m_ClipGeneration;
    m_Download.Cancel();
    m_Download = {};
    m_PlaysAddress = false;
}

void VideoPlayerManager::Fail(VideoFailure::Reason reason, std::string message)
{
    engine::Log::Warning("video " + m_VideoName + " cannot be played: " + message);
    // Ends the failed clip for work still waiting, so its start is not announced and a second
    // queued failure for it is dropped.
    ++m_ClipGeneration;
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
        player->SetSource({});
    ShowLoading(false);
    ClearOutRenderTexture();
    // Raised last, when source, indicator and texture are already reset, so a subscriber may set
    // another clip from within the event without it being undone here.
    OnFailedHandler().Raise(VideoFailure { reason, m_Video, m_VideoName, std::move(message) });
}

void VideoPlayerManager::FailLater(VideoFailure::Reason reason, std::string message)
{
    // Raised from the frame loop, never inside the SetClip that the story is still in the middle of.
    engine::Ref<VideoPlayerManager> self(this);
    // If another clip is set or the present one is stopped before the posted call runs, the
    // numbers differ and the outdated failure is not reported.
    std::uint64_t const generation = m_ClipGeneration;
    engine::Runtime::Current().Dispatcher().Post([self, generation, reason, message = std::move(message)]() mutable {
        if (VideoPlayerManager* manager = self.Get(); manager && generation == manager->m_ClipGeneration)
            manager->Fail(reason, std::move(message));
    });
}

void VideoPlayerManager::ShowLoading(bool shown)
{
    // The indicator is optional; without a callback clips play the same way.
    if (m_LoadingIndicator)
        m_LoadingIndicator(shown);
}
