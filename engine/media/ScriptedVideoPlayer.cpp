/*
 * Imitates a video player with countdowns and a clock in place of a decoder. Prepare and SetTime
 * set a number of updates to wait, and Update counts them down, raises the matching events and
 * then advances the time. Play before the preparation is done is remembered and carried out after
 * prepareCompleted.
 */
#include "engine/media/ScriptedVideoPlayer.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScriptedVideoPlayer::Prepare()
{
    if (m_Preparing || m_Prepared || Source().IsNone())
        return;
    NewGeneration();
    m_Preparing = true;
    // At least 1, so completion comes from an Update and not from within Prepare.
    m_FramesLeft = std::max(1, m_Script.prepareFrames);
    ++m_PrepareCount;
}

void ScriptedVideoPlayer::Play()
{
    if (!m_Prepared) {
        m_PlayRequested = true;
        Prepare();
        return;
    }
    m_Playing = true;
    m_PlayedOnce = true;
}

void ScriptedVideoPlayer::Pause()
{
    m_PlayRequested = false;
    if (m_Prepared && m_Playing)
        m_Playing = false;
}

void ScriptedVideoPlayer::Stop()
{
    NewGeneration();
    m_Preparing = m_Prepared = m_PlayRequested = m_Playing = m_PlayedOnce = m_StartRaised = false;
    m_SeekFramesLeft = -1;
    m_Time = 0;
}

void ScriptedVideoPlayer::SetTime(double seconds)
{
    if (!m_Prepared)
        return;
    m_Time = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, m_Script.length);
    m_SeekFramesLeft = std::max(1, m_Script.seekFrames);
}

std::int64_t ScriptedVideoPlayer::Frame() const
{
    // The small addition makes up for rounding: 0.29 s at 100 frames a second multiplies to just
    // under 29 and would otherwise give frame 28.
    return m_Prepared ? static_cast<std::int64_t>(std::floor(m_Time * m_Script.frameRate + 1e-9)) : -1;
}

std::uint64_t ScriptedVideoPlayer::FrameCount() const
{
    return m_Prepared ? static_cast<std::uint64_t>(std::llround(m_Script.length * m_Script.frameRate)) : 0;
}

void ScriptedVideoPlayer::Update()
{
    // A handler may stop the player or give it another clip; nothing of the old clip runs after that.
    std::uint64_t const generation = Generation();
    auto const replaced = [&] { return Generation() != generation; };

    if (m_Preparing && --m_FramesLeft <= 0) {
        m_Preparing = false;
        // On failure neither preparing nor prepared is set, so a later Play or Prepare tries
        // again.
        if (m_Script.failPrepare) {
            m_PlayRequested = false;
            errorReceived.Raise(*this, "the scripted clip cannot be opened");
            return;
        }
        m_Prepared = true;
        prepareCompleted.Raise(*this);
        if (replaced())
            return;
        if (m_PlayRequested) {
            m_PlayRequested = false;
            Play();
        }
    }
    // -1 means no seek is pending. The update that completes a seek goes on to advance the time if
    // the player is playing.
    if (m_SeekFramesLeft > 0 && --m_SeekFramesLeft == 0) {
        m_SeekFramesLeft = -1;
        seekCompleted.Raise(*this);
        if (replaced())
            return;
    }
    if (!m_Playing || m_SeekFramesLeft > 0)
        return;
    if (!m_StartRaised) {
        m_StartRaised = true;
        started.Raise(*this);
        // The update that raises started leaves the time alone; it first moves in the next one.
        return;
    }
    m_Time += Time::UnscaledDeltaTime() * PlaybackSpeed();
    ++m_FrameSerial;
    if (m_Time + 1e-9 < m_Script.length)
        return;
    if (IsLooping()) {
        // Keeps the overshoot: 10.02 in a clip of 10 becomes 0.02. One event is raised even if the
        // step spans several loops.
        m_Time = std::fmod(m_Time, m_Script.length);
    } else {
        m_Time = m_Script.length;
        m_Playing = false;
    }
    loopPointReached.Raise(*this);
}

}
