/*
 * Advance turns elapsed seconds into whole sample frames and pulls them from the mixer given to
 * Start, block by block, tracking the peak.
 */
#include "engine/platform/headless/NullAudioDevice.h"

#include "engine/media/AudioFormat.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr std::size_t kBLOCK_FRAMES = 1024;

}

bool NullAudioDevice::Start(AudioMixer& mixer)
{
    m_Mixer = &mixer;
    m_Owed = 0;
    m_Block.assign(kBLOCK_FRAMES * kOUTPUT_CHANNELS, 0.0f);
    mixer.SetStartObserver([this](AudioMixer::VoiceStart const& start) { m_Plays.push_back(start); });
    return true;
}

void NullAudioDevice::Stop()
{
    // The observer captures this device, so it is detached while the mixer is still known.
    if (m_Mixer)
        m_Mixer->SetStartObserver(nullptr);
    m_Mixer = nullptr;
}

void NullAudioDevice::Advance(double seconds)
{
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!m_Mixer || !(seconds > 0))
        return;
    m_Owed += seconds * kOUTPUT_SAMPLE_RATE;
    auto frames = static_cast<std::size_t>(std::floor(m_Owed));
    m_Owed -= static_cast<double>(frames);
    // At 48 kHz, 0.03125 s gives 1500 frames, mixed as 1024 and then 476.
    while (frames > 0) {
        std::size_t const block = std::min(frames, kBLOCK_FRAMES);
        m_Mixer->Mix(m_Block.data(), block);
        for (std::size_t i = 0; i < block * kOUTPUT_CHANNELS; ++i)
            m_Peak = std::max(m_Peak, std::fabs(m_Block[i]));
        m_MixedFrames += block;
        frames -= block;
    }
}

}
