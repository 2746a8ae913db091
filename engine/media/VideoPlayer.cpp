/*
 * Keeps the settings shared by the video players, bringing values into range and ignoring track
 * numbers out of range, and delivers their events. Post and PostError queue an event on the
 * dispatcher with the current clip generation, and it is raised only if that generation still
 * holds.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VideoPlayer::SetSource(VideoSource source)
{
    if (source == m_Source)
        return;
    // Stored before the hook runs, so OnSourceChanged already sees the new source.
    m_Source = std::move(source);
    OnSourceChanged();
}

void VideoPlayer::SetPlaybackSpeed(float speed)
{
    // std::clamp would let NaN through, so non-finite speeds become 1; 12 becomes 10 and -1
    // becomes 0.
    m_PlaybackSpeed = std::isfinite(speed) ? std::clamp(speed, 0.0f, 10.0f) : 1.0f;
}

void VideoPlayer::SetControlledAudioTrackCount(int count)
{
    m_ControlledTracks = std::clamp(count, 0, kMAX_AUDIO_TRACKS);
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled)
{
    if (track >= 0 && track < kMAX_AUDIO_TRACKS)
        m_TrackEnabled[static_cast<std::size_t>(track)] = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(int track) const
{
    return track >= 0 && track < kMAX_AUDIO_TRACKS && m_TrackEnabled[static_cast<std::size_t>(track)];
}

void VideoPlayer::SetTargetAudioSource(int track, Ref<AudioSource> source)
{
    if (track >= 0 && track < kMAX_AUDIO_TRACKS)
        m_TrackTargets[static_cast<std::size_t>(track)] = std::move(source);
}

Ref<AudioSource> VideoPlayer::TargetAudioSource(int track) const
{
    if (track < 0 || track >= kMAX_AUDIO_TRACKS)
        return {};
    return m_TrackTargets[static_cast<std::size_t>(track)];
}

void VideoPlayer::Post(Event<void(VideoPlayer&)> VideoPlayer::* event)
{
    Runtime::Current().Dispatcher().Post([self = Ref<VideoPlayer>(this), generation = m_Generation, event] {
        // The player may be gone or on another clip by now: an event posted in generation 3 is
        // dropped once the player is at 4.
        if (VideoPlayer* player = self.Get(); player && player->m_Generation == generation)
            (player->*event).Raise(*player);
    });
}

void VideoPlayer::PostError(std::string message)
{
    Runtime::Current().Dispatcher().Post([self = Ref<VideoPlayer>(this), generation = m_Generation, message = std::move(message)] {
        if (VideoPlayer* player = self.Get(); player && player->m_Generation == generation)
            player->errorReceived.Raise(*player, message);
    });
}

}
