#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixer.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioStream;

// A sound source on a scene object: one clip played with Play (looping or not), any number of one-shots
// on top, and the streamed tracks of a video routed to it. Volume and mute apply to all of them.
// Calls take effect in the mixer on its next block; what they ask for is visible here at once.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip const> const& Clip() const { return m_Clip; }
    // A new clip stops the current one, as the mixer could not continue it anyway.
    void SetClip(std::shared_ptr<AudioClip const> clip);

    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool Mute() const { return m_Mute; }
    void SetMute(bool mute);
    // Speed and height together, 1 as recorded: 2 plays an octave up in half the time. Applies to the clip
    // and the one-shots from where they are; kept between 0 (held, silent) and kMAX_PITCH.
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    static constexpr float kMAX_PITCH = 8;

    // A paused clip continues; a playing or stopped one starts from the beginning.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // The clip is sounding, or one-shots still are. False while paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_State == State::Paused; }
    // Plays clip once over whatever plays, at the source's volume times scale.
    void PlayOneShot(std::shared_ptr<AudioClip const> clip, float scale = 1.0f);

    // Seconds into the clip.
    double Time() const;
    void SetTime(double seconds);

    void AttachStream(std::shared_ptr<AudioStream> stream);
    void DetachStream(std::shared_ptr<AudioStream> const& stream);

    void OnDestroy() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("volume", &AudioSource::m_Volume);
        type.Field("loop", &AudioSource::m_Loop);
        type.Field("mute", &AudioSource::m_Mute);
        type.Field("pitch", &AudioSource::m_Pitch);
    }

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };

    static AudioMixer& Mixer();
    std::shared_ptr<AudioMixer::Channel> const& Channel();
    bool Applied(std::uint32_t serial) const;
    void Release();

    std::shared_ptr<AudioClip const> m_Clip;
    float m_Volume { 1 };
    bool m_Loop { false };
    bool m_Mute { false };
    float m_Pitch { 1 };
    State m_State { State::Stopped };

    std::shared_ptr<AudioMixer::Channel> m_Channel;
    std::uint32_t m_PlaySerial { 0 };     // the last Play, UnPause or Stop
    std::uint32_t m_OneShotSerial { 0 };
    std::uint32_t m_PositionSerial { 0 };
    double m_PendingTime { 0 };
};

}
