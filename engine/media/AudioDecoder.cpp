#include "engine/media/AudioDecoder.h"

#include "engine/media/AudioResampler.h"
#include "engine/media/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <memory>

namespace engine {

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

}

AudioDecodeResult AudioDecoder::DecodeFile(std::filesystem::path const& path)
{
    AVFormatContext* rawFormat = nullptr;
    if (int const code = avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr); code < 0)
        return { nullptr, "cannot open " + path.string() + ": " + FfmpegErrorText(code) };
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (int const code = avformat_find_stream_info(format.get(), nullptr); code < 0)
        return { nullptr, "cannot read " + path.string() + ": " + FfmpegErrorText(code) };

    AVCodec const* codec = nullptr;
    int const streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        return { nullptr, path.string() + " holds no sound" };
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar);
    if (int const code = avcodec_open2(decoder.get(), codec, nullptr); code < 0)
        return { nullptr, "cannot decode " + path.string() + ": " + FfmpegErrorText(code) };

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    AudioResampler resampler;
    std::vector<float> samples;
    bool converted = true;

    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            converted = resampler.Convert(frame.get(), samples) && converted;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    resampler.Convert(nullptr, samples);
    if (!converted)
        return { nullptr, "cannot convert the sound of " + path.string() };
    return { AudioClip::FromSamples(path.stem().string(), std::move(samples)), {} };
}

}
