/*
 * Feeds decoded frames to libswresample and appends the result to the caller's vector. Convert
 * compares the rate, sample format and layout of each frame with those the current context was
 * built for, and calls Configure when one differs. A last Convert with a null frame, after the
 * real ones, fetches the samples the converter still holds.
 */
#include "engine/media/AudioResampler.h"

#include "engine/media/AudioFormat.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace engine {

namespace {

std::uint64_t LayoutKey(AVChannelLayout const& layout)
{
    // Native layouts are told apart by their mask; others only by their channel count.
    std::uint64_t const mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    // The channel count takes the low six bits and the mask lies above them: stereo with mask 3
    // gives 3 * 64 + 2 = 194, two channels without a native layout give 2.
    return mask * 64 + static_cast<std::uint64_t>(layout.nb_channels);
}

}

AudioResampler::~AudioResampler()
{
    swr_free(&m_Context);
}

void AudioResampler::Reset()
{
    swr_free(&m_Context);
    m_InputRate = 0;
    m_InputFormat = -1;
    m_InputLayoutKey = 0;
}

bool AudioResampler::Configure(AVFrame const* frame)
{
    swr_free(&m_Context);
    AVChannelLayout input {};
    if (frame->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&input, &frame->ch_layout);
    else
        av_channel_layout_default(&input, 1);
    AVChannelLayout output {};
    av_channel_layout_default(&output, kOUTPUT_CHANNELS);
    int const result = swr_alloc_set_opts2(&m_Context, &output, AV_SAMPLE_FMT_FLT, kOUTPUT_SAMPLE_RATE, &input,
        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    m_InputLayoutKey = LayoutKey(input);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    if (result < 0 || swr_init(m_Context) < 0) {
        // swr_free also nulls the pointer, so the next frame passed to Convert tries to configure
        // again.
        swr_free(&m_Context);
        return false;
    }
    m_InputRate = frame->sample_rate;
    m_InputFormat = frame->format;
    return true;
}

bool AudioResampler::Convert(AVFrame const* frame, std::vector<float>& out)
{
    if (frame) {
        bool const changed = !m_Context || frame->sample_rate != m_InputRate || frame->format != m_InputFormat
            || LayoutKey(frame->ch_layout) != m_InputLayoutKey;
        if (changed && !Configure(frame))
            return false;
    } else if (!m_Context) {
        return true;
    }
    int const inputFrames = frame ? frame->nb_samples : 0;
    // An upper bound that counts buffered samples too. The vector grows by that much and is cut
    // back below: with room for 1120 frames and 1100 converted, 2240 floats are added and 2200
    // stay.
    int const capacity = swr_get_out_samples(m_Context, inputFrames);
    if (capacity <= 0)
        return true;
    std::size_t const start = out.size();
    out.resize(start + static_cast<std::size_t>(capacity) * kOUTPUT_CHANNELS);
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
    int const converted = swr_convert(m_Context, &target, capacity,
        frame ? const_cast<std::uint8_t const**>(frame->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<std::size_t>(converted) * kOUTPUT_CHANNELS);
    return true;
}

}
