#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace engine {

// Converts decoded FFmpeg audio frames of any layout, rate and sample format to the mixer's format.
// Set up lazily from the first frame, and again whenever the input format changes mid-stream.
class AudioResampler {
public:
    AudioResampler() = default;
    ~AudioResampler();

    AudioResampler(AudioResampler const&) = delete;
    AudioResampler& operator=(AudioResampler const&) = delete;

    // Appends the converted samples of frame (or, with null, what the converter still holds) to out.
    // False when the frame's format cannot be converted.
    bool Convert(AVFrame const* frame, std::vector<float>& out);
    void Reset();

private:
    bool Configure(AVFrame const* frame);

    SwrContext* m_Context { nullptr };
    int m_InputRate { 0 };
    int m_InputFormat { -1 };
    std::uint64_t m_InputLayoutKey { 0 };
};

}
