/*
 * Holds interleaved float frames in a circular buffer described by a read position and a fill
 * count; the write position is derived from the two. Write copies in behind the buffered frames
 * and MixInto adds out from the read position, each splitting its work where the buffer wraps. One
 * mutex guards the samples and both numbers, while the consumed count and the flags are atomics
 * that can be read without it.
 */
#include "engine/media/AudioStream.h"

#include "engine/media/AudioFormat.h"

#include <algorithm>

namespace engine {

AudioStream::AudioStream(std::size_t capacityFrames)
    : m_Ring(std::max<std::size_t>(capacityFrames, 1) * kOUTPUT_CHANNELS)
    , m_CapacityFrames(std::max<std::size_t>(capacityFrames, 1))
{
}

std::size_t AudioStream::Write(float const* samples, std::size_t frames)
{
    std::lock_guard lock(m_Mutex);
    std::size_t const accepted = std::min(frames, m_CapacityFrames - m_Buffered);
    // With a capacity of 8, reading at 6 and 1 frame buffered, writing starts at 7: of 3 new
    // frames one goes to 7 and the other two to 0 and 1.
    std::size_t writeFrame = (m_ReadFrame + m_Buffered) % m_CapacityFrames;
    for (std::size_t done = 0; done < accepted;) {
        std::size_t const run = std::min(accepted - done, m_CapacityFrames - writeFrame);
        std::copy_n(samples + done * kOUTPUT_CHANNELS, run * kOUTPUT_CHANNELS, m_Ring.data() + writeFrame * kOUTPUT_CHANNELS);
        done += run;
        writeFrame = (writeFrame + run) % m_CapacityFrames;
    }
    m_Buffered += accepted;
    return accepted;
}

std::size_t AudioStream::FreeFrames() const
{
    std::lock_guard lock(m_Mutex);
    return m_CapacityFrames - m_Buffered;
}

std::size_t AudioStream::BufferedFrames() const
{
    std::lock_guard lock(m_Mutex);
    return m_Buffered;
}

void AudioStream::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_ReadFrame = 0;
    m_Buffered = 0;
    // Ended is cleared too, so the stream can be filled again; the paused flag is left as it was.
    m_Consumed.store(0, std::memory_order_release);
    m_Starved.store(false, std::memory_order_release);
    m_Ended.store(false, std::memory_order_release);
}

std::size_t AudioStream::MixInto(float* out, std::size_t frames, float gain)
{
    if (Paused())
        return 0;
    std::unique_lock lock(m_Mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    std::size_t const taken = std::min(frames, m_Buffered);
    for (std::size_t done = 0; done < taken;) {
        std::size_t const run = std::min(taken - done, m_CapacityFrames - m_ReadFrame);
        float const* source = m_Ring.data() + m_ReadFrame * kOUTPUT_CHANNELS;
        float* target = out + done * kOUTPUT_CHANNELS;
        for (std::size_t i = 0; i < run * kOUTPUT_CHANNELS; ++i)
            target[i] += source[i] * gain;
        done += run;
        m_ReadFrame = (m_ReadFrame + run) % m_CapacityFrames;
    }
    m_Buffered -= taken;
    m_Consumed.fetch_add(taken, std::memory_order_acq_rel);
    // A block skipped for a pause or a taken lock returns earlier, so it changes neither this flag
    // nor the consumed count.
    m_Starved.store(taken < frames && !Ended(), std::memory_order_release);
    return taken;
}

}
