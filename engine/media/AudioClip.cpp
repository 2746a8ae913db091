#include "engine/media/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : m_Name(std::move(name))
    , m_Samples(std::move(samples))
{
    // A stray odd sample would make the mixer read half a frame past the end.
    m_Samples.resize(m_Samples.size() / kOUTPUT_CHANNELS * kOUTPUT_CHANNELS);
}

std::shared_ptr<AudioClip const> AudioClip::FromSamples(std::string name, std::vector<float> samples)
{
    return std::make_shared<AudioClip const>(std::move(name), std::move(samples));
}

}
