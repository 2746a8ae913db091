/*
 * Turns the main thread's playback requests into mixer commands and answers questions about
 * playback from what the mixer publishes. m_State records what was asked for, while the channel's
 * atomics follow with some delay. The saved serials tell whether the mixer has applied a command
 * yet, and so whether the channel's values already reflect it.
 */
#include "engine/media/AudioSource.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioStream.h"
#include "engine/media/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::~AudioSource()
{
    Release();
}

void AudioSource::OnDestroy()
{
    Release();
}

// Runs from OnDestroy and again from the destructor; the reset makes the second call do nothing.
// Without a current runtime there is no mixer to reach, so only the reference is dropped.
void AudioSource::Release()
{
    if (m_Channel && Runtime::HasCurrent())
        Mixer().RemoveChannel(m_Channel);
    m_Channel.reset();
}

AudioMixer& AudioSource::Mixer()
{
    return Runtime::Current().Audio().Mixer();
}

std::shared_ptr<AudioMixer::Channel> const& AudioSource::Channel()
{
    if (!m_Channel) {
        m_Channel = Mixer().CreateChannel(GetSceneObject().Name());
        Mixer().SetGain(m_Channel, m_Volume, m_Mute);
        // A template may have set the pitch without the setter's bounds.
        m_Pitch = std::isfinite(m_Pitch) ? std::clamp(m_Pitch, 0.0f, kMAX_PITCH) : 1.0f;
        if (m_Pitch != 1)
            Mixer().SetPitch(m_Channel, m_Pitch);
    }
    return m_Channel;
}

bool AudioSource::Applied(std::uint32_t serial) const
{
    // Comparing with >= works because a channel's commands are applied in the order of their
    // serials: a later one implies the earlier ones.
    return m_Channel && m_Channel->applied.load(std::memory_order_acquire) >= serial;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip const> clip)
{
    if (clip == m_Clip)
        return;
    if (m_State != State::Stopped)
        Stop();
    m_Clip = std::move(clip);
    m_PendingTime = 0;
}

void AudioSource::SetLoop(bool loop)
{
    if (loop == m_Loop)
        return;
    m_Loop = loop;
    Mixer().SetLoop(Channel(), loop);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Mixer().SetGain(Channel(), m_Volume, m_Mute);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    Mixer().SetGain(Channel(), m_Volume, m_Mute);
}

void AudioSource::SetPitch(float pitch)
{
    float const value = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMAX_PITCH) : 1.0f;
    if (value == m_Pitch)
        return;
    m_Pitch = value;
    Mixer().SetPitch(Channel(), m_Pitch);
}

void AudioSource::Play()
{
    if (!m_Clip)
        return;
    if (m_State == State::Paused) {
        UnPause();
        return;
    }
    // A time set while stopped is used once: 1.5 s becomes frame 72000. Playing again without a
    // stop starts at 0, also after the clip ended by itself, since m_State then still says
    // Playing.
    auto const start = static_cast<std::uint64_t>(std::llround(m_PendingTime * kOUTPUT_SAMPLE_RATE));
    m_PendingTime = 0;
    m_PlaySerial = Mixer().Play(Channel(), m_Clip, m_State == State::Stopped ? start : 0, m_Loop);
    m_PositionSerial = m_PlaySerial;
    m_State = State::Playing;
}

void AudioSource::Pause()
{
    if (!IsPlaying())
        return;
    Mixer().SetPaused(Channel(), true);
    m_State = State::Paused;
}

void AudioSource::UnPause()
{
    if (m_State != State::Paused)
        return;
    // Until the resume is applied voiceActive may still be false, so IsPlaying needs this serial
    // to answer true.
    m_PlaySerial = Mixer().SetPaused(Channel(), false);
    m_State = State::Playing;
}

void AudioSource::Stop()
{
    if (!m_Channel) {
        m_State = State::Stopped;
        return;
    }
    m_PlaySerial = Mixer().Stop(m_Channel);
    m_PositionSerial = m_PlaySerial;
    m_OneShotSerial = 0;
    m_PendingTime = 0;
    m_State = State::Stopped;
}

bool AudioSource::IsPlaying() const
{
    if (m_State == State::Paused)
        return false;
    // Covers the gap before the mixer counts the new shot; serial 0 means none was asked for since
    // the last Stop.
    bool const oneShotsPending = m_OneShotSerial != 0 && !Applied(m_OneShotSerial);
    bool const oneShots = oneShotsPending || (m_Channel && m_Channel->oneShots.load(std::memory_order_acquire) > 0);
    if (m_State == State::Stopped)
        return oneShots;
    // Until the mixer has the play command, the clip counts as playing: that is what was asked for.
    bool const voice = !Applied(m_PlaySerial) || m_Channel->voiceActive.load(std::memory_order_acquire);
    return voice || oneShots;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip const> clip, float scale)
{
    if (!clip)
        return;
    if (m_State == State::Paused)
        UnPause();
    m_OneShotSerial = Mixer().PlayOneShot(Channel(), std::move(clip), std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f);
}

double AudioSource::Time() const
{
    if (m_State == State::Stopped)
        return m_PendingTime;
    // After SetTime the channel shows the old position until the command is applied; the requested
    // time is returned meanwhile.
    if (!Applied(m_PositionSerial))
        return m_PendingTime;
    return static_cast<double>(m_Channel->position.load(std::memory_order_acquire)) / kOUTPUT_SAMPLE_RATE;
}

void AudioSource::SetTime(double seconds)
{
    double const length = m_Clip ? m_Clip->Length() : 0.0;
    m_PendingTime = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
    if (m_State == State::Stopped)
        return;
    m_PositionSerial = Mixer().SetPosition(Channel(), static_cast<std::uint64_t>(std::llround(m_PendingTime * kOUTPUT_SAMPLE_RATE)));
}

void AudioSource::AttachStream(std::shared_ptr<AudioStream> stream)
{
    Mixer().AttachStream(Channel(), std::move(stream));
}

void AudioSource::DetachStream(std::shared_ptr<AudioStream> const& stream)
{
    // Without a channel no stream can be attached, so none is created just to detach.
    if (m_Channel)
        Mixer().DetachStream(m_Channel, stream);
}

}
