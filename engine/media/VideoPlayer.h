#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoFrame.h"
#include "engine/media/VideoSource.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

// The engine's video player on a scene object. Two kinds share this surface: the FFmpeg player, and a
// scripted player for tests that need exact timing.
//
// Every event reaches its handlers from the frame loop (the dispatcher or the player's update), never
// from inside the call that caused it, so a handler may start the next clip. Events of a clip that was
// replaced or stopped are dropped. `started` comes once per prepared clip, not on a resume.
// `loopPointReached` comes at every end, also of a looping clip.
class VideoPlayer : public Component {
public:
    static constexpr int kMAX_AUDIO_TRACKS = 8;

    Event<void(VideoPlayer&)> prepareCompleted;
    Event<void(VideoPlayer&)> started;
    Event<void(VideoPlayer&)> loopPointReached;
    Event<void(VideoPlayer&)> seekCompleted;
    // The source cannot be opened or played; the text is for the log.
    Event<void(VideoPlayer&, std::string const&)> errorReceived;

    VideoSource const& Source() const { return m_Source; }
    // A different source (none included) stops the player and drops what was prepared; the same source
    // again changes nothing, so to prepare a clip anew set none first.
    void SetSource(VideoSource source);

    bool IsLooping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }
    float PlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed);
    bool SkipOnDrop() const { return m_SkipOnDrop; }
    void SetSkipOnDrop(bool skip) { m_SkipOnDrop = skip; }

    // Sound tracks: how many the player routes, whether each is decoded, and the source it plays on.
    // Takes effect at the next prepare, like the track layout itself.
    int ControlledAudioTrackCount() const { return m_ControlledTracks; }
    void SetControlledAudioTrackCount(int count);
    void EnableAudioTrack(int track, bool enabled);
    bool IsAudioTrackEnabled(int track) const;
    void SetTargetAudioSource(int track, Ref<AudioSource> source);
    Ref<AudioSource> TargetAudioSource(int track) const;

    virtual void Prepare() = 0;
    virtual bool IsPrepared() const = 0;
    // Prepares first when needed; resumes a paused clip.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Ends playback, drops the prepared clip and cancels a prepare in flight.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;

    // Seconds into the clip; setting it seeks, and `seekCompleted` follows when the picture is there.
    virtual double Time() const = 0;
    virtual void SetTime(double seconds) = 0;
    virtual double Length() const = 0;
    virtual std::int64_t Frame() const = 0;
    virtual std::uint64_t FrameCount() const = 0;
    virtual double FrameRate() const = 0;
    // Sound tracks in the prepared clip; 0 before it is prepared.
    virtual int AudioTrackCount() const = 0;

    // The picture to show, or null before the first one. FrameSerial changes whenever it does, so a
    // texture is uploaded only when there is something new.
    virtual VideoFrame const* CurrentFrame() const { return nullptr; }
    std::uint64_t FrameSerial() const { return m_FrameSerial; }
    // Pictures skipped because they were late, since the clip was prepared.
    std::uint64_t DroppedFrames() const { return m_DroppedFrames; }

protected:
    // Called when the source changed; the player drops its clip.
    virtual void OnSourceChanged() { Stop(); }

    // Raises the event on the main thread at the next drain, unless the player died or its clip changed.
    void Post(Event<void(VideoPlayer&)> VideoPlayer::* event);
    void PostError(std::string message);
    // Starts a new clip generation: events posted for earlier ones are dropped.
    void NewGeneration() { ++m_Generation; }
    std::uint64_t Generation() const { return m_Generation; }

    std::uint64_t m_FrameSerial { 0 };
    std::uint64_t m_DroppedFrames { 0 };

private:
    VideoSource m_Source;
    bool m_Looping { false };
    float m_PlaybackSpeed { 1 };
    bool m_SkipOnDrop { true };
    int m_ControlledTracks { 1 };
    std::array<bool, kMAX_AUDIO_TRACKS> m_TrackEnabled { true, true, true, true, true, true, true, true };
    std::array<Ref<AudioSource>, kMAX_AUDIO_TRACKS> m_TrackTargets {};
    std::uint64_t m_Generation { 0 };
};

}
