/*
 * Plays a video by taking decoded pictures from a VideoDecoder as a running clock reaches their
 * times. Prepare starts the decoder, whose reports come back as OnOpened, which connects the sound
 * tracks to their sources, and OnFirstFrame, which makes the player ready and carries out a Play
 * asked for earlier. Update then moves the clock, presents what is due and raises the loop and end
 * events. Prepare and Stop each begin a new generation, by which late reports and code resuming
 * after an event notice that their clip is gone.
 */
#include "engine/media/FfmpegVideoPlayer.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioSystem.h"
#include "engine/task/MainThreadDispatcher.h"

#include <algorithm>
#include <cmath>

namespace engine {

FfmpegVideoPlayer::~FfmpegVideoPlayer()
{
    // Joins the decoding thread before anything it reports to goes away.
    m_Decoder.reset();
}

void FfmpegVideoPlayer::OnDestroy()
{
    Stop();
}

void FfmpegVideoPlayer::Prepare()
{
    if (m_Decoder || Source().IsNone())
        return;
    NewGeneration();
    // A track is requested only if it is enabled, has a living source and the speed is 1; the
    // choice is fixed here for this decoder.
    std::vector<bool> routed(static_cast<std::size_t>(kMAX_AUDIO_TRACKS), false);
    for (int track = 0; track < ControlledAudioTrackCount(); ++track)
        routed[static_cast<std::size_t>(track)] = IsAudioTrackEnabled(track) && TargetAudioSource(track).IsAlive() && PlaybackSpeed() == 1.0f;
    m_SoundDropped = PlaybackSpeed() != 1.0f;

    // The decoder reports from its own thread; each report comes back through the dispatcher and is
    // dropped when the player died or moved on to another clip meanwhile.
    MainThreadDispatcher& dispatcher = Runtime::Current().Dispatcher();
    Ref<FfmpegVideoPlayer> self(this);
    std::uint64_t const generation = Generation();
    auto deliver = [&dispatcher, self, generation](auto step) {
        dispatcher.Post([self, generation, step = std::move(step)] {
            if (FfmpegVideoPlayer* player = self.Get(); player && player->Generation() == generation)
                step(*player);
        });
    };
    VideoDecoder::Callbacks callbacks;
    callbacks.opened = [deliver](VideoInfo const& info) { deliver([info](FfmpegVideoPlayer& player) { player.OnOpened(info); }); };
    callbacks.firstFrame = [deliver] { deliver([](FfmpegVideoPlayer& player) { player.OnFirstFrame(); }); };
    callbacks.seekDone = [deliver] { deliver([](FfmpegVideoPlayer& player) { player.OnSeekDone(); }); };
    callbacks.failed = [deliver](std::string const& message) {
        deliver([message](FfmpegVideoPlayer& player) { player.OnFailed(message); });
    };
    m_Decoder = std::make_unique<VideoDecoder>(Source(), std::move(routed), IsLooping(), std::move(callbacks));
    m_Decoder->Start();
}

void FfmpegVideoPlayer::OnOpened(VideoInfo const& info)
{
    m_Info = info;
    m_Opened = true;
    // One entry per track, so the index is the track number; a track without a stream or a source
    // keeps an empty entry.
    m_Routes.assign(static_cast<std::size_t>(info.audioTracks), {});
    for (int track = 0; track < info.audioTracks; ++track) {
        auto stream = m_Decoder->TrackStream(track);
        if (!stream)
            continue;
        // The source may have died since Prepare asked for the track, so it is looked up again.
        Ref<AudioSource> target = TargetAudioSource(track);
        if (!target) {
            m_Decoder->DropTrack(track);
            continue;
        }
        target->AttachStream(stream);
        m_Routes[static_cast<std::size_t>(track)] = { std::move(stream), std::move(target) };
    }
}

void FfmpegVideoPlayer::OnFirstFrame()
{
    m_Prepared = true;
    m_Clock = 0;
    m_SoundBase = 0;
    m_Loops = 0;
    if (auto frame = m_Decoder->PopFront()) {
        m_Current = std::move(frame);
        ++m_FrameSerial;
    }
    // A handler of prepareCompleted may stop the player or prepare another clip; the pending Play
    // must then not act on this one.
    std::uint64_t const generation = Generation();
    prepareCompleted.Raise(*this);
    if (Generation() != generation)
        return;
    if (m_PlayRequested) {
        m_PlayRequested = false;
        Play();
    }
}

void FfmpegVideoPlayer::OnSeekDone()
{
    if (!m_Seeking)
        return;
    m_Seeking = false;
    double time = 0;
    // The time itself is not used: this asks whether a picture is waiting. If none is, the old one
    // stays up.
    if (m_Decoder->FrontTime(time)) {
        m_Decoder->Recycle(std::move(m_Current));
        m_Current = m_Decoder->PopFront();
        ++m_FrameSerial;
    }
    seekCompleted.Raise(*this);
}

void FfmpegVideoPlayer::OnFailed(std::string const& message)
{
    std::string const text = message;
    // Stopping first lets a handler find a player without a decoder, on which Prepare or Play can
    // begin anew.
    Stop();
    errorReceived.Raise(*this, text);
}

void FfmpegVideoPlayer::Play()
{
    // Calling Play again while preparing just records the wish, as Prepare returns when a decoder
    // exists.
    if (!m_Prepared) {
        m_PlayRequested = true;
        Prepare();
        return;
    }
    if (m_Ended) {
        // A clip that ran to its end starts over, as the same prepared clip: no second `started`.
        SetTime(0);
    }
    m_Playing = true;
    m_PlayedOnce = true;
    SetStreamsPaused(false);
}

void FfmpegVideoPlayer::Pause()
{
    // Also withdraws a Play still waiting for the preparation.
    m_PlayRequested = false;
    if (!m_Playing)
        return;
    m_Playing = false;
    SetStreamsPaused(true);
}

void FfmpegVideoPlayer::Stop()
{
    // Comes first so that reports already posted by the old decoder are dropped when they arrive.
    NewGeneration();
    DetachStreams();
    m_Decoder.reset();
    m_Current.reset();
    ++m_FrameSerial;
    m_Info = {};
    m_Opened = m_Prepared = m_PlayRequested = m_Playing = m_PlayedOnce = m_StartRaised = false;
    m_Ended = m_Seeking = m_SoundDropped = false;
    m_Clock = m_SoundBase = 0;
    m_Loops = 0;
    m_DroppedFrames = 0;
}

double FfmpegVideoPlayer::Time() const
{
    if (!m_Prepared)
        return 0;
    double const length = m_Info.length;
    // With a length of 10, a clock of 25 and 2 loops counted, this gives 5. While several loop
    // points are being raised the clock can be over a length ahead of the count, hence the clamp.
    double const time = m_Clock - m_Loops * length;
    return length > 0 ? std::clamp(time, 0.0, length) : std::max(time, 0.0);
}

void FfmpegVideoPlayer::SetTime(double seconds)
{
    if (!m_Prepared)
        return;
    double const target = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, std::max(m_Info.length, 0.0));
    m_Decoder->Seek(target);
    m_Seeking = true;
    m_Ended = false;
    // Clock and sound base start from the same point with no loops counted, so the sound time is
    // the target plus what has been consumed since.
    m_Clock = m_SoundBase = target;
    m_Loops = 0;
}

void FfmpegVideoPlayer::SetStreamsPaused(bool paused)
{
    for (auto& route : m_Routes) {
        if (route.stream)
            route.stream->SetPaused(paused);
    }
}

void FfmpegVideoPlayer::DetachStreams()
{
    for (auto& route : m_Routes) {
        if (route.stream && route.target)
            route.target->DetachStream(route.stream);
    }
    m_Routes.clear();
}

void FfmpegVideoPlayer::DropSound()
{
    // The decoder is told first, because DetachStreams empties the routes that give the track
    // numbers.
    for (std::size_t track = 0; track < m_Routes.size(); ++track) {
        if (m_Routes[track].stream)
            m_Decoder->DropTrack(static_cast<int>(track));
    }
    DetachStreams();
    m_SoundDropped = true;
}

bool FfmpegVideoPlayer::SoundClock(double& time) const
{
    if (m_SoundDropped)
        return false;
    // The first track with both a stream and a living source decides; later ones are not
    // consulted.
    for (auto const& route : m_Routes) {
        if (!route.stream || !route.target)
            continue;
        AudioStream const& stream = *route.stream;
        std::uint64_t const consumed = stream.ConsumedFrames();
        // While the sound waits for the decoder, or after it ran out, the frame time carries the clock.
        if (consumed == 0 || stream.Starved() || (stream.Ended() && stream.BufferedFrames() == 0))
            return false;
        double const latency = Runtime::Current().Audio().Device().Latency();
        // Consumed samples are heard only after the device's latency: with a base of 4 s, 2 s
        // consumed and 0.05 s latency, the time is 5.95.
        time = m_SoundBase + static_cast<double>(consumed) / kOUTPUT_SAMPLE_RATE - latency;
        return true;
    }
    return false;
}

void FfmpegVideoPlayer::PresentDueFrame()
{
    bool presented = false;
    double time = 0;
    // Frame times are compared with the running clock. If three frames are due and skipping is on,
    // the third is shown and two count as dropped; with skipping off, one is shown per update and
    // the rest wait.
    while (m_Decoder->FrontTime(time) && time <= m_Clock + 1e-6) {
        auto frame = m_Decoder->PopFront();
        if (!frame)
            break;
        if (presented)
            ++m_DroppedFrames;
        m_Decoder->Recycle(std::move(m_Current));
        m_Current = std::move(frame);
        presented = true;
        if (!SkipOnDrop())
            break;
    }
    if (presented)
        ++m_FrameSerial;
}

void FfmpegVideoPlayer::Update()
{
    if (!m_Decoder || !m_Prepared)
        return;
    m_Decoder->SetLooping(IsLooping());
    for (std::size_t track = 0; track < m_Routes.size(); ++track) {
        // A source that went away would leave its stream full and the decoder waiting on it.
        if (m_Routes[track].stream && !m_Routes[track].target) {
            m_Decoder->DropTrack(static_cast<int>(track));
            m_Routes[track] = {};
        }
    }
    if (PlaybackSpeed() != 1.0f && !m_SoundDropped)
        DropSound();
    // The upkeep above also runs while paused or seeking; the clock and the picture stand still.
    if (!m_Playing || m_Seeking)
        return;

    std::uint64_t const generation = Generation();
    if (!m_StartRaised) {
        m_StartRaised = true;
        started.Raise(*this);
        if (Generation() != generation || !m_Playing)
            return;
    }

    double sound = 0;
    if (SoundClock(sound))
        m_Clock = std::max(m_Clock, sound);
    else
        m_Clock += static_cast<double>(Time::UnscaledDeltaTime()) * PlaybackSpeed();
    PresentDueFrame();

    double const length = m_Info.length;
    if (length <= 0)
        return;
    if (IsLooping()) {
        // One event for each loop point passed: with a length of 2, a clock of 6.5 and 1 loop
        // counted, it is raised for 4 and for 6, leaving 3 loops. The handler may stop, pause or
        // seek, so the state is checked after each.
        while (m_Clock >= (m_Loops + 1) * length) {
            ++m_Loops;
            loopPointReached.Raise(*this);
            if (Generation() != generation || !m_Playing || m_Seeking)
                return;
        }
        return;
    }
    double const end = (m_Loops + 1) * length;
    // The pictures can end before the stated length. At 25 frames a second with the last one at
    // 9.90, the clip ends once the clock reaches 9.94; a rate below 1 counts as 1, which avoids
    // dividing by zero.
    bool const ranOut = m_Decoder->Drained() && m_Current && m_Clock >= m_Current->time + 1.0 / std::max(m_Info.frameRate, 1.0);
    if (m_Clock >= end || ranOut) {
        // Set to the exact end so that Time gives the full length, also when the pictures ran out
        // early.
        m_Clock = end;
        m_Playing = false;
        m_Ended = true;
        SetStreamsPaused(true);
        // Raised last, with the state already settled, so a handler may call Play to start over or
        // Stop.
        loopPointReached.Raise(*this);
    }
}

}
