#pragma once

#include "engine/media/AudioDevice.h"
#include "engine/media/AudioMixer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The headless output: mixes exactly as many samples as the engine clock moved, on the main thread, so
// playback positions are the same on every run, and keeps a record of every voice that started.
class NullAudioDevice final : public AudioDevice {
public:
    char const* Name() const override { return "null"; }
    bool Start(AudioMixer& mixer) override;
    void Stop() override;
    void Advance(double seconds) override;

    std::vector<AudioMixer::VoiceStart> const& Plays() const { return m_Plays; }
    void ClearPlays() { m_Plays.clear(); }
    // Loudest sample mixed since the last reset, and how many frames were mixed in all.
    float Peak() const { return m_Peak; }
    void ResetPeak() { m_Peak = 0; }
    std::uint64_t MixedFrames() const { return m_MixedFrames; }

private:
    AudioMixer* m_Mixer { nullptr }; // the runtime's mixer, which outlives the device's Start/Stop span
    double m_Owed { 0 };             // fraction of a frame carried to the next advance
    std::vector<float> m_Block;
    std::vector<AudioMixer::VoiceStart> m_Plays;
    float m_Peak { 0 };
    std::uint64_t m_MixedFrames { 0 };
};

}
