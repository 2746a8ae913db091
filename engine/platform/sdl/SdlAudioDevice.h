#pragma once

#include "engine/media/AudioDevice.h"

#include <SDL.h>

namespace engine {

// The sound card through SDL2: 48 kHz stereo float, SDL converting when the hardware wants otherwise.
// The mixer runs on SDL's audio thread.
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    SdlAudioDevice(SdlAudioDevice const&) = delete;
    SdlAudioDevice& operator=(SdlAudioDevice const&) = delete;

    char const* Name() const override { return "sdl"; }
    bool Start(AudioMixer& mixer) override;
    void Stop() override;
    double Latency() const override { return m_Latency; }

private:
    static void Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID m_Device { 0 };
    AudioMixer* m_Mixer { nullptr }; // the runtime's mixer, used only between Start and Stop
    bool m_SubsystemStarted { false };
    double m_Latency { 0 };
};

}
