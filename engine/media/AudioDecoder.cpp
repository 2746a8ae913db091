/*
 * Turns an encoded sound, from a file or from memory, into a clip in the mixer's format. Both
 * entry points only open the container and then share DecodeOpened, which picks a stream, sends
 * its packets to the decoder and appends each frame, converted by the resampler, to one sample
 * vector. Failures come back as a null clip with a message. For memory input, the reader and its
 * I/O context must outlive the format context that reads through them.
 */
#include "engine/media/AudioDecoder.h"

#include "engine/media/AudioFormat.h"
#include "engine/media/AudioResampler.h"
#include "engine/media/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace engine {

namespace {

struct FormatCloser {
    // FFmpeg's free functions take the address of a pointer and null it; here that is the
    // deleter's own copy.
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

// Reads the bytes of a sound held in memory for FFmpeg's demuxer, seeking included.
struct MemoryReader {
    std::span<std::byte const> bytes;
    // Stays between 0 and the number of bytes, so the subtraction in Read cannot wrap around.
    std::size_t position { 0 };

    static int Read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto& self = *static_cast<MemoryReader*>(opaque);
        // With 100 bytes and position 90, a request for 32 copies 10, and the next one reports the
        // end.
        std::size_t const count = std::min(static_cast<std::size_t>(std::max(size, 0)), self.bytes.size() - self.position);
        if (count == 0)
            return AVERROR_EOF;
        std::memcpy(buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return static_cast<int>(count);
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& self = *static_cast<MemoryReader*>(opaque);
        auto const size = static_cast<std::int64_t>(self.bytes.size());
        std::int64_t target = 0;
        // FFmpeg may add the force flag to the seek mode, so it is masked off before the
        // comparison.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // A question about the size, not a seek: the position stays.
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<std::int64_t>(self.position) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        // The very end is a valid target; a read from there reports the end of the data.
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        self.position = static_cast<std::size_t>(target);
        return target;
    }
};

struct IoFreer {
    void operator()(AVIOContext* context) const
    {
        // Freed through the context and not through the pointer first allocated, which FFmpeg may
        // have replaced. avio_context_free releases only the context itself.
        if (context)
            av_freep(&context->buffer);
        avio_context_free(&context);
    }
};

constexpr int kMEMORY_READ_BLOCK = 32 * 1024;
// Used twice: as spare room when reserving, and as part of the waste tolerated before the samples
// are shrunk.
constexpr std::size_t kRESERVE_SLACK_FRAMES = 4096;

// The stream's length in output frames as its container states it, if it does.
std::optional<std::size_t> ExpectedFrames(AVFormatContext const& format, AVStream const& stream)
{
    double seconds = 0;
    // The stream's own duration is preferred, counted in its time base: 441000 units of 1/44100
    // are 10 seconds. The container's duration is the fallback.
    if (stream.duration > 0 && stream.time_base.num > 0 && stream.time_base.den > 0)
        seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    else if (format.duration > 0)
        seconds = static_cast<double>(format.duration) / AV_TIME_BASE;
    // A length past an hour is a broken header, not a sound effect: grow as it comes instead.
    if (!(seconds > 0) || seconds > 3600)
        return std::nullopt;
    // The cast drops the fraction, and the extra frame makes up for it. The result only sizes a
    // reservation, so a wrong length costs memory or a regrowth, not samples.
    return static_cast<std::size_t>(seconds * kOUTPUT_SAMPLE_RATE) + 1;
}

// Decodes the best sound stream of an opened container into a clip.
AudioDecodeResult DecodeOpened(std::unique_ptr<AVFormatContext, FormatCloser> format, std::string const& label, std::string name)
{
    // Some containers describe their streams only in the packets, so this reads ahead before a
    // stream is chosen.
    if (int const code = avformat_find_stream_info(format.get(), nullptr); code < 0)
        return { nullptr, "cannot read " + label + ": " + FfmpegErrorText(code) };

    AVCodec const* codec = nullptr;
    int const streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        return { nullptr, label + " holds no sound" };
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar);
    if (int const code = avcodec_open2(decoder.get(), codec, nullptr); code < 0)
        return { nullptr, "cannot decode " + label + ": " + FfmpegErrorText(code) };

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    AudioResampler resampler;
    std::vector<float> samples;
    // Room for the length the container gives (and a little), so the samples are not grown by doubling:
    // grown, a clip would hold up to twice its size for as long as it lives.
    if (std::optional<std::size_t> const frames = ExpectedFrames(*format, *format->streams[streamIndex]))
        samples.reserve((*frames + kRESERVE_SLACK_FRAMES) * kOUTPUT_CHANNELS);
    bool converted = true;

    auto drain = [&] {
        // One packet may give no frame or several, so frames are taken until the decoder wants
        // more input or has ended.
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            // Convert stands first so that it runs for every frame, even after one has failed; a
            // single failure keeps the flag false.
            converted = resampler.Convert(frame.get(), samples) && converted;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // Packets of other streams, such as cover art, are passed over. A packet the decoder
        // rejects is skipped as well, so the rest of the sound is still decoded.
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended, so it releases the frames it held
    // back. The resampler gets its null frame only after this drain, which may still feed it.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    resampler.Convert(nullptr, samples);
    if (!converted)
        return { nullptr, "cannot convert the sound of " + label };
    // The clip takes over the vector with its capacity, so spare room would stay for the clip's
    // life. Shrinking may copy everything, so small waste is left: 640000 samples may keep 10000
    // spare ones plus the slack.
    if (samples.capacity() - samples.size() > samples.size() / 64 + kRESERVE_SLACK_FRAMES * kOUTPUT_CHANNELS)
        samples.shrink_to_fit();
    return { AudioClip::FromSamples(std::move(name), std::move(samples)), {} };
}

}

AudioDecodeResult AudioDecoder::DecodeFile(std::filesystem::path const& path)
{
    AVFormatContext* rawFormat = nullptr;
    if (int const code = avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr); code < 0)
        return { nullptr, "cannot open " + path.string() + ": " + FfmpegErrorText(code) };
    // The full path goes into error messages; the stem becomes the clip's name.
    return DecodeOpened(std::unique_ptr<AVFormatContext, FormatCloser>(rawFormat), path.string(), path.stem().string());
}

AudioDecodeResult AudioDecoder::DecodeMemory(std::string name, std::span<std::byte const> bytes)
{
    if (bytes.empty())
        return { nullptr, name + " is empty" };
    // The I/O context keeps this object's address, so it is declared first and destroyed last.
    MemoryReader reader { bytes };
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMEMORY_READ_BLOCK));
    if (!buffer)
        return { nullptr, "out of memory for " + name };
    // The context owns the buffer from here (FFmpeg may swap it for one of its own).
    std::unique_ptr<AVIOContext, IoFreer> io(avio_alloc_context(buffer, kMEMORY_READ_BLOCK, 0, &reader, &MemoryReader::Read, nullptr, &MemoryReader::Seek));
    if (!io) {
        // No context took the buffer, so it is still freed by hand.
        av_free(buffer);
        return { nullptr, "out of memory for " + name };
    }
    AVFormatContext* rawFormat = avformat_alloc_context();
    if (!rawFormat)
        return { nullptr, "out of memory for " + name };
    // Set before opening, since avformat_open_input then reads through this context and needs no
    // file name.
    rawFormat->pb = io.get();
    rawFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context but not the custom reader.
    if (int const code = avformat_open_input(&rawFormat, nullptr, nullptr, nullptr); code < 0)
        return { nullptr, "cannot open " + name + ": " + FfmpegErrorText(code) };
    // A copy, because the name is moved away in the same call that passes the label by reference.
    std::string const label = name;
    // The format context is closed inside, before the reader it reads through goes.
    return DecodeOpened(std::unique_ptr<AVFormatContext, FormatCloser>(rawFormat), label, std::move(name));
}

}
