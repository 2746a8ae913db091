#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// A ring of samples in the mixer's format that a producer (the video decoder) fills and the mixer drains:
// the sound of a video track. The mixer never waits for the producer: when the lock is taken it plays
// silence for that block. The frames it has consumed are the video's sound clock.
class AudioStream {
public:
    explicit AudioStream(std::size_t capacityFrames);

    // Producer side. Returns the frames accepted, fewer than given when the ring is full.
    std::size_t Write(float const* samples, std::size_t frames);
    std::size_t FreeFrames() const;
    // Drops what is buffered and restarts the consumed count (after a seek).
    void Clear();
    // No more samples will come; the mixer then plays the rest and stops counting.
    void SetEnded(bool ended) { m_Ended.store(ended, std::memory_order_release); }
    bool Ended() const { return m_Ended.load(std::memory_order_acquire); }

    // A paused stream is not drained, so the clock stands still.
    void SetPaused(bool paused) { m_Paused.store(paused, std::memory_order_release); }
    bool Paused() const { return m_Paused.load(std::memory_order_acquire); }

    // Mixing side: adds up to frames frames, scaled by gain, onto out; returns the frames taken.
    std::size_t MixInto(float* out, std::size_t frames, float gain);

    std::uint64_t ConsumedFrames() const { return m_Consumed.load(std::memory_order_acquire); }
    std::size_t BufferedFrames() const;
    // The last mix wanted more than was buffered while the stream had not ended.
    bool Starved() const { return m_Starved.load(std::memory_order_acquire); }

private:
    mutable std::mutex m_Mutex;
    std::vector<float> m_Ring;
    std::size_t m_CapacityFrames;
    std::size_t m_ReadFrame { 0 };
    std::size_t m_Buffered { 0 };
    std::atomic<std::uint64_t> m_Consumed { 0 };
    std::atomic<bool> m_Ended { false };
    std::atomic<bool> m_Paused { false };
    std::atomic<bool> m_Starved { false };
};

}
