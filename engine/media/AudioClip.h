#pragma once

#include "engine/media/AudioFormat.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: its name (the file name without extension, as callers compare clips by name) and its
// samples in the mixer's format. Immutable once made, so the mixing thread can read it without locks.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples);

    static std::shared_ptr<AudioClip const> FromSamples(std::string name, std::vector<float> samples);

    std::string const& Name() const { return m_Name; }
    float const* Samples() const { return m_Samples.data(); }
    std::size_t FrameCount() const { return m_Samples.size() / kOUTPUT_CHANNELS; }
    double Length() const { return static_cast<double>(FrameCount()) / kOUTPUT_SAMPLE_RATE; }

private:
    std::string m_Name;
    std::vector<float> m_Samples;
};

}
