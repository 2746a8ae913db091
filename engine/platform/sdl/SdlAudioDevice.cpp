/*
 * Start opens an SDL output whose callback pulls samples straight from the mixer, and Stop undoes
 * both the device and the audio subsystem. Both can be repeated, and the destructor relies on
 * that.
 */
#include "engine/platform/sdl/SdlAudioDevice.h"

#include "engine/core/Log.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioMixer.h"

#include <SDL.h>

namespace engine {

namespace {

// About 21 ms at 48 kHz: short enough for effects to answer a touch, long enough not to crackle.
constexpr Uint16 kBLOCK_FRAMES = 1024;

}

SdlAudioDevice::~SdlAudioDevice()
{
    Stop();
}

bool SdlAudioDevice::Start(AudioMixer& mixer)
{
    // A second Start keeps the running device and its first mixer.
    if (m_Device)
        return true;
    if (!m_SubsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("No sound: ", SDL_GetError());
            return false;
        }
        m_SubsystemStarted = true;
    }
    m_Mixer = &mixer;
    SDL_AudioSpec wanted {};
    wanted.freq = kOUTPUT_SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOUTPUT_CHANNELS;
    wanted.samples = kBLOCK_FRAMES;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // Allowing no changes makes SDL convert, so the callback can count on the wanted format.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!m_Device) {
        Log::Warning("No sound output: ", SDL_GetError());
        // The subsystem stays up for another try, until Stop releases it.
        m_Mixer = nullptr;
        return false;
    }
    m_Latency = static_cast<double>(obtained.samples) / kOUTPUT_SAMPLE_RATE;
    // SDL opens devices paused; callbacks begin here, with the mixer already set.
    SDL_PauseAudioDevice(m_Device, 0);
    Log::Info("Sound output: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown");
    return true;
}

void SdlAudioDevice::Stop()
{
    if (m_Device) {
        // Closing ends the callbacks, so the mixer pointer is cleared only afterwards.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    m_Mixer = nullptr;
    if (m_SubsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemStarted = false;
    }
}

void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int length)
{
    auto* self = static_cast<SdlAudioDevice*>(user);
    // SDL gives the length in bytes: 8192 bytes of stereo float are 1024 frames.
    auto const frames = static_cast<std::size_t>(length) / (sizeof(float) * kOUTPUT_CHANNELS);
    self->m_Mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}
