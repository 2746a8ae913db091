#pragma once

#include "engine/media/AudioDevice.h"

#include <cstdint>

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
    static void Callback(void* user, std::uint8_t* stream, int length);

    std::uint32_t m_Device { 0 }; // an SDL_AudioDeviceID
    AudioMixer* m_Mixer { nullptr }; // the runtime's mixer, used only between Start and Stop
    bool m_SubsystemStarted { false };
    double m_Latency { 0 };
};

}
