/*
 * Demuxes and decodes one clip on a background thread and hands the results over in two ways:
 * pictures through a short locked queue, sound through one stream per routed track. Start launches
 * Run, which calls Open and then loops over seek handling, end handling and packet reading. A full
 * queue or sound ring makes the thread wait, and that paces the decoding. Seek raises m_SeekSerial
 * under m_Mutex, and pictures decoded under an older number are refused at the queue. Spent
 * pictures come back through Recycle so their buffers can be reused.
 */
#include "engine/media/VideoDecoder.h"

#include "engine/media/AudioFormat.h"
#include "engine/media/AudioResampler.h"
#include "engine/media/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// A content-pack entry read in place: the stored bytes of one uncompressed archive entry.
struct PackEntryReader {
    // Opened by Open and closed by State's destructor; the reader itself never closes it.
    std::FILE* file { nullptr };
    std::uint64_t offset { 0 };
    std::uint64_t size { 0 };
    // Counted from the start of the entry, not of the archive.
    std::uint64_t position { 0 };

    static int Read(void* opaque, std::uint8_t* buffer, int capacity)
    {
        auto& self = *static_cast<PackEntryReader*>(opaque);
        // Clamping the position first keeps the unsigned subtraction from wrapping. With size 100
        // and position 90, 10 bytes are left, so a request for 64 reads 10.
        std::uint64_t const left = self.size - std::min(self.position, self.size);
        if (left == 0)
            return AVERROR_EOF;
        std::size_t const wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(capacity)));
        // Seeks to the absolute place before each read: an entry at offset 1000 with position 90
        // reads from byte 1090.
        if (fseeko(self.file, static_cast<off_t>(self.offset + self.position), SEEK_SET) != 0)
            return AVERROR(EIO);
        std::size_t const got = std::fread(buffer, 1, wanted, self.file);
        if (got == 0)
            return AVERROR_EOF;
        self.position += got;
        return static_cast<int>(got);
    }

    static std::int64_t Seek(void* opaque, std::int64_t where, int whence)
    {
        auto& self = *static_cast<PackEntryReader*>(opaque);
        // FFmpeg asks for the total size through this flag; the position must stay as it is.
        if (whence & AVSEEK_SIZE)
            return static_cast<std::int64_t>(self.size);
        std::int64_t base = 0;
        // AVSEEK_FORCE is only a hint and may be or-ed into whence, so it is masked out before the
        // comparison.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<std::int64_t>(self.position); break;
        case SEEK_END: base = static_cast<std::int64_t>(self.size); break;
        default: return AVERROR(EINVAL);
        }
        std::int64_t const target = base + where;
        // A target equal to the size is allowed: the next Read then reports the end.
        if (target < 0 || static_cast<std::uint64_t>(target) > self.size)
            return AVERROR(EINVAL);
        self.position = static_cast<std::uint64_t>(target);
        return target;
    }
};

// One entry per sound stream of the container, in container order. A null codec marks a track that
// is not decoded, because it is not routed or its decoder did not open.
struct Track {
    int stream { -1 };
    AVCodecContext* codec { nullptr };
    AudioResampler resampler;
};

}

// Everything FFmpeg needs for the clip. It lives on Run's stack, so only the decoding thread
// touches it and it is released when Run returns.
struct VideoDecoder::State {
    AVFormatContext* format { nullptr };
    AVIOContext* io { nullptr };
    // FFmpeg keeps a pointer to this member while the clip is open, so the State must not move
    // after Open.
    PackEntryReader pack;
    int videoStream { -1 };
    AVCodecContext* video { nullptr };
    SwsContext* scaler { nullptr };
    // The converter's output, with rows padded to 64 bytes and one spare row: its vector code may write past
    // the end of a row (odd widths), which must never reach past the picture's own buffer.
    std::vector<std::uint8_t> scaled;
    std::vector<std::unique_ptr<Track>> tracks;
    AVPacket* packet { nullptr };
    AVFrame* frame { nullptr };
    VideoInfo info;
    double startTime { 0 };

    ~State()
    {
        for (auto& track : tracks)
            avcodec_free_context(&track->codec);
        avcodec_free_context(&video);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        // Must come before the custom I/O is freed, since the demuxer still refers to it. With a
        // caller-supplied pb this call leaves io alone, hence the separate release below.
        avformat_close_input(&format);
        if (io) {
            // Frees the buffer through io, not through the pointer Open allocated, because FFmpeg
            // may have replaced the buffer meanwhile.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (pack.file)
            std::fclose(pack.file);
    }
};

// m_Dropped takes its size from m_Routed, so m_Routed must stay declared before it. The size is
// final, as atomics cannot be moved by a growing vector.
VideoDecoder::VideoDecoder(VideoSource source, std::vector<bool> routedTracks, bool looping, Callbacks callbacks)
    : m_Source(std::move(source))
    , m_Routed(std::move(routedTracks))
    , m_Callbacks(std::move(callbacks))
    , m_Dropped(m_Routed.size())
{
    m_Looping.store(looping);
}

VideoDecoder::~VideoDecoder()
{
    {
        // Setting the flag under the mutex closes the gap between a waiter testing its condition
        // and going to sleep, in which the notification would be lost.
        std::lock_guard lock(m_Mutex);
        m_Stop.store(true);
    }
    m_Wake.notify_all();
    // The thread uses this object's members throughout, so it must have finished before they are
    // destroyed.
    if (m_Thread.joinable())
        m_Thread.join();
}

void VideoDecoder::Start()
{
    static std::once_flag network;
    std::call_once(network, [] { avformat_network_init(); });
    // Call this once per decoder: assigning over a std::thread that is still joinable terminates
    // the program.
    m_Thread = std::thread([this] { Run(); });
}

void VideoDecoder::Seek(double seconds)
{
    {
        std::lock_guard lock(m_Mutex);
        // Run notices the request by comparing this number with its own copy. Two seeks before it
        // looks count as one: only the later target is used, and seekDone comes once.
        ++m_SeekSerial;
        m_SeekTarget = seconds;
        m_Ended.store(false);
        // Queued pictures belong to the old position. Emptying the queue also makes room, and the
        // buffers go to the free list.
        for (auto& queued : m_Queue)
            m_Free.push_back(std::move(queued.frame));
        m_Queue.clear();
    }
    m_Wake.notify_all();
}

void VideoDecoder::DropTrack(int track)
{
    // There is no way back: nothing clears this flag. The wake-up lets a WriteAudio waiting on
    // this track's full ring give up at once.
    if (track >= 0 && static_cast<std::size_t>(track) < m_Dropped.size())
        m_Dropped[static_cast<std::size_t>(track)].store(true);
    m_Wake.notify_all();
}

std::shared_ptr<AudioStream> VideoDecoder::TrackStream(int track) const
{
    if (track < 0 || static_cast<std::size_t>(track) >= m_Streams.size())
        return nullptr;
    return m_Streams[static_cast<std::size_t>(track)];
}

bool VideoDecoder::FrontTime(double& time)
{
    std::lock_guard lock(m_Mutex);
    if (m_Queue.empty() || m_Queue.front().seekSerial != m_SeekSerial)
        return false;
    time = m_Queue.front().frame->time;
    return true;
}

bool VideoDecoder::WaitForFront(double& time, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_Mutex);
    // Seek empties the queue, so after one this waits until a picture from the new position has
    // arrived.
    bool const ready = m_Queued.wait_for(lock, timeout, [this] { return !m_Queue.empty() && m_Queue.front().seekSerial == m_SeekSerial; });
    if (ready)
        time = m_Queue.front().frame->time;
    return ready;
}

std::unique_ptr<VideoFrame> VideoDecoder::PopFront()
{
    std::unique_ptr<VideoFrame> frame;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Queue.empty())
            return nullptr;
        frame = std::move(m_Queue.front().frame);
        m_Queue.pop_front();
    }
    // A slot came free, so a PushFrame waiting on a full queue can go on.
    m_Wake.notify_all();
    return frame;
}

void VideoDecoder::Recycle(std::unique_ptr<VideoFrame> frame)
{
    if (!frame)
        return;
    std::lock_guard lock(m_Mutex);
    // Keeps at most 8 spare pictures here (6 + 2); beyond that the returned picture is simply
    // destroyed.
    if (m_Free.size() < kQUEUE_FRAMES + 2)
        m_Free.push_back(std::move(frame));
}

bool VideoDecoder::Drained()
{
    std::lock_guard lock(m_Mutex);
    // Both tests are needed: m_Ended is set once the last picture is queued, when several may
    // still be waiting to be taken.
    return m_Ended.load() && m_Queue.empty();
}

std::unique_ptr<VideoFrame> VideoDecoder::TakeFreeFrame()
{
    std::lock_guard lock(m_Mutex);
    if (m_Free.empty())
        return std::make_unique<VideoFrame>();
    // A reused picture still carries its old contents; receiveVideo and TakePicture overwrite
    // them, and the vectors keep their capacity, which saves allocations.
    auto frame = std::move(m_Free.back());
    m_Free.pop_back();
    return frame;
}

int VideoDecoder::InterruptCallback(void* opaque)
{
    // FFmpeg polls this during blocking I/O, and a non-zero result aborts the call. That is how
    // the destructor gets out of a slow open or read.
    return static_cast<VideoDecoder*>(opaque)->m_Stop.load() ? 1 : 0;
}

bool VideoDecoder::PushFrame(std::unique_ptr<VideoFrame> frame, std::uint64_t seekSerial)
{
    std::unique_lock lock(m_Mutex);
    // Waits for one of three things: a stop, a newer seek or a free slot. The serial is compared
    // under the same lock Seek takes, so an outdated picture cannot slip into the queue after Seek
    // has cleared it.
    m_Wake.wait(lock, [&] { return m_Stop.load() || m_SeekSerial != seekSerial || m_Queue.size() < kQUEUE_FRAMES; });
    if (m_Stop.load() || m_SeekSerial != seekSerial) {
        m_Free.push_back(std::move(frame));
        return false;
    }
    m_Queue.push_back({ seekSerial, std::move(frame) });
    m_Queued.notify_all();
    return true;
}

bool VideoDecoder::WriteAudio(int track, std::vector<float> const& samples, std::uint64_t seekSerial)
{
    // Callers must pass a track with an open codec, as the others have no stream.
    auto& stream = *m_Streams[static_cast<std::size_t>(track)];
    std::size_t const frames = samples.size() / kOUTPUT_CHANNELS;
    std::size_t written = 0;
    while (written < frames) {
        // Write may accept only part of the block; the offset is in frames, so it is multiplied by
        // the channel count to index the interleaved floats.
        written += stream.Write(samples.data() + written * kOUTPUT_CHANNELS, frames - written);
        if (written >= frames)
            break;
        // The ring is full: the mixer drains it at the sound card's pace (or not at all while paused).
        std::unique_lock lock(m_Mutex);
        // Polls every 5 ms, because draining the ring does not signal m_Wake. A stop, seek or
        // track drop does, and cuts the wait short.
        m_Wake.wait_for(lock, std::chrono::milliseconds(5));
        if (m_Stop.load() || m_SeekSerial != seekSerial || m_Dropped[static_cast<std::size_t>(track)].load())
            return false;
    }
    return true;
}

bool VideoDecoder::Open(State& state, std::string& error)
{
    state.format = avformat_alloc_context();
    // Set before the open call, so that a stop can interrupt the opening as well.
    state.format->interrupt_callback = { &VideoDecoder::InterruptCallback, this };
    AVDictionary* options = nullptr;
    std::string url = m_Source.location;
    if (m_Source.kind == VideoSource::Kind::PackEntry) {
        state.pack.file = std::fopen(m_Source.archive.c_str(), "rb");
        if (!state.pack.file) {
            error = "cannot open the pack " + m_Source.archive.string();
            return false;
        }
        state.pack.offset = m_Source.offset;
        state.pack.size = m_Source.size;
        constexpr int kBUFFER = 64 * 1024;
        // The buffer must come from av_malloc, since FFmpeg may free or reallocate it itself.
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBUFFER));
        state.io = avio_alloc_context(buffer, kBUFFER, 0, &state.pack, &PackEntryReader::Read, nullptr, &PackEntryReader::Seek);
        state.format->pb = state.io;
        state.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        url.clear();
    } else if (m_Source.kind == VideoSource::Kind::Url) {
        // A dead server must end in an error the story can act on, not in a wait without end.
        av_dict_set(&options, "rw_timeout", "10000000", 0);
        av_dict_set(&options, "reconnect", "1", 0);
    } else if (m_Source.kind == VideoSource::Kind::File && url.rfind("file://", 0) != 0) {
        // The explicit protocol keeps FFmpeg from taking a name with a colon for a URL:
        // "intro:1.mp4" would otherwise be read as protocol "intro".
        url = "file:" + url;
    }
    int code = avformat_open_input(&state.format, url.c_str(), nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (code < 0) {
        error = "cannot open " + m_Source.Name() + ": " + FfmpegErrorText(code);
        return false;
    }
    if ((code = avformat_find_stream_info(state.format, nullptr)) < 0) {
        error = "cannot read " + m_Source.Name() + ": " + FfmpegErrorText(code);
        return false;
    }
    AVCodec const* videoCodec = nullptr;
    state.videoStream = av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (state.videoStream < 0 || !videoCodec) {
        error = m_Source.Name() + " holds no picture";
        return false;
    }
    AVStream* stream = state.format->streams[state.videoStream];
    state.video = avcodec_alloc_context3(videoCodec);
    avcodec_parameters_to_context(state.video, stream->codecpar);
    // Zero lets FFmpeg choose the number of threads. Threaded decoding can hold back several
    // pictures, which is one reason Run drains the decoder at the end.
    state.video->thread_count = 0;
    if ((code = avcodec_open2(state.video, videoCodec, nullptr)) < 0) {
        error = "cannot decode " + m_Source.Name() + ": " + FfmpegErrorText(code);
        return false;
    }

    for (unsigned i = 0; i < state.format->nb_streams; ++i) {
        AVStream* candidate = state.format->streams[i];
        if (candidate->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        auto track = std::make_unique<Track>();
        track->stream = static_cast<int>(i);
        // Tracks are numbered among the sound streams only: with the picture in stream 0 and sound
        // in streams 1 and 2, those become tracks 0 and 1.
        std::size_t const index = state.tracks.size();
        if (index < m_Routed.size() && m_Routed[index]) {
            if (AVCodec const* codec = avcodec_find_decoder(candidate->codecpar->codec_id)) {
                track->codec = avcodec_alloc_context3(codec);
                avcodec_parameters_to_context(track->codec, candidate->codecpar);
                // A sound decoder that will not open does not fail the clip; the track is just
                // left without a codec.
                if (avcodec_open2(track->codec, codec, nullptr) < 0)
                    avcodec_free_context(&track->codec);
            }
        }
        // Undecoded tracks are added too, so that indices here, in m_Routed and in m_Streams keep
        // matching.
        state.tracks.push_back(std::move(track));
    }
    m_Streams.resize(state.tracks.size());
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        if (state.tracks[i]->codec) {
            m_Streams[i] = std::make_shared<AudioStream>(static_cast<std::size_t>(kAUDIO_BUFFER_SECONDS * kOUTPUT_SAMPLE_RATE));
            // Lets the ring fill before it is heard. This class never unpauses it; that is up to
            // whoever fetches it through TrackStream.
            m_Streams[i]->SetPaused(true);
        }
    }

    // Containers may start at a time other than zero. A start_time of 1400000 gives 1.4 s, which
    // is subtracted from each timestamp and added back when seeking.
    state.startTime = state.format->start_time != AV_NOPTS_VALUE ? static_cast<double>(state.format->start_time) / AV_TIME_BASE : 0.0;
    AVRational const rate = av_guess_frame_rate(state.format, stream, nullptr);
    state.info.width = state.video->width;
    state.info.height = state.video->height;
    state.info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    // The container's duration is preferred, then the picture stream's; if neither is known the
    // length stays 0.
    if (state.format->duration > 0)
        state.info.length = static_cast<double>(state.format->duration) / AV_TIME_BASE;
    else if (stream->duration > 0)
        state.info.length = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    // Without a stored count it is estimated: 10.01 s at 30 frames per second gives 300.
    state.info.frameCount = stream->nb_frames > 0 ? static_cast<std::uint64_t>(stream->nb_frames)
                                                  : static_cast<std::uint64_t>(std::llround(state.info.length * state.info.frameRate));
    state.info.audioTracks = static_cast<int>(state.tracks.size());
    state.packet = av_packet_alloc();
    state.frame = av_frame_alloc();
    return true;
}

// The decoded picture into a frame of the queue: 4:2:0 planes are copied as they are (the window shows them
// as a YUV texture); any other layout (full-range 4:2:0 included) is converted to RGBA here.
void VideoDecoder::TakePicture(State& state, VideoFrame& picture)
{
    AVFrame const& frame = *state.frame;
    auto const format = static_cast<AVPixelFormat>(frame.format);
    if (format == AV_PIX_FMT_YUV420P) {
        picture.format = VideoFrame::kFORMAT::Yuv420;
        picture.rgba.clear();
        int const widths[3] = { frame.width, VideoFrame::ChromaWidth(frame.width), VideoFrame::ChromaWidth(frame.width) };
        int const heights[3] = { frame.height, VideoFrame::ChromaHeight(frame.height), VideoFrame::ChromaHeight(frame.height) };
        for (int p = 0; p < 3; ++p) {
            auto const width = static_cast<std::size_t>(widths[p]);
            auto& plane = picture.planes[static_cast<std::size_t>(p)];
            plane.resize(width * static_cast<std::size_t>(heights[p]));
            // Copied row by row because linesize may include padding, while the picture's rows
            // must be tight.
            for (int y = 0; y < heights[p]; ++y)
                std::memcpy(plane.data() + static_cast<std::size_t>(y) * width,
                    frame.data[p] + static_cast<std::ptrdiff_t>(y) * frame.linesize[p], width);
        }
        return;
    }
    picture.format = VideoFrame::kFORMAT::Rgba;
    // The caller must have set the picture's width and height already; they size this buffer and
    // the converter's output.
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
    // Reuses the converter while size and format stay the same, and frees and rebuilds it when
    // they change mid-clip, so the returned pointer must replace the old one.
    state.scaler = sws_getCachedContext(state.scaler, frame.width, frame.height, format, picture.width, picture.height,
        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!state.scaler)
        return;
    auto const row = static_cast<std::size_t>(picture.width) * 4;
    // Rounds up to a multiple of 64: a width of 101 needs 404 bytes and gets a stride of 448.
    int const stride = static_cast<int>((row + 63) / 64 * 64);
    state.scaled.resize(static_cast<std::size_t>(stride) * (static_cast<std::size_t>(picture.height) + 1));
    std::uint8_t* planes[4] = { state.scaled.data(), nullptr, nullptr, nullptr };
    int strides[4] = { stride, 0, 0, 0 };
    sws_scale(state.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * row,
            state.scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), row);
}

void VideoDecoder::Run()
{
    State state;
    std::string error;
    if (!Open(state, error)) {
        // A stop makes the open fail too, and that is not an error to report.
        if (!m_Stop.load() && m_Callbacks.failed)
            m_Callbacks.failed(error);
        return;
    }
    if (m_Callbacks.opened)
        m_Callbacks.opened(state.info);

    double const length = state.info.length > 0 ? state.info.length : 1e9;
    // Tolerance for comparing picture times with a seek target, so rounding in the timestamps does
    // not discard the wanted picture.
    double const halfFrame = 0.5 / state.info.frameRate;
    std::uint64_t serial = 0;
    int epoch = 0;
    bool eof = false;
    bool firstSent = false;
    bool seekPending = false;
    // Pictures and sound before this clip time are decoded but not handed over; -1 keeps
    // everything from the start.
    double discardBefore = -1;
    std::vector<float> samples;

    // Needed after each jump: otherwise the decoders and resamplers would mix data from before it
    // into what follows.
    auto flushCodecs = [&] {
        avcodec_flush_buffers(state.video);
        for (auto& track : state.tracks) {
            if (track->codec)
                avcodec_flush_buffers(track->codec);
            track->resampler.Reset();
        }
    };
    // Lands on a key frame at or before the target, since decoding can only start there; the
    // receive steps then discard up to discardBefore.
    auto seekTo = [&](double seconds) {
        auto const target = static_cast<std::int64_t>((seconds + state.startTime) * AV_TIME_BASE);
        av_seek_frame(state.format, -1, target, AVSEEK_FLAG_BACKWARD);
        flushCodecs();
    };
    // Takes out all pictures the decoder has ready, which may be none or several per packet. False
    // means the queue refused one because of a stop or seek.
    auto receiveVideo = [&]() -> bool {
        while (avcodec_receive_frame(state.video, state.frame) >= 0) {
            AVStream* stream = state.format->streams[state.videoStream];
            std::int64_t const pts = state.frame->best_effort_timestamp;
            double const time = (pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(stream->time_base)) - state.startTime;
            // At 30 frames per second and a target of 2.0, the picture at 1.967 is dropped (1.983
            // < 2.0), while one at 1.99 is kept.
            if (time + halfFrame < discardBefore) {
                av_frame_unref(state.frame);
                continue;
            }
            auto picture = TakeFreeFrame();
            picture->width = state.frame->width;
            picture->height = state.frame->height;
            // Each loop shifts the time by one clip length: in a 10 s clip, the picture at 0.5 s
            // of the second pass gets 10.5. The index below leaves the shift out, so it stays a
            // position within the clip.
            picture->time = time + epoch * length;
            picture->index = static_cast<std::int64_t>(std::llround(time * state.info.frameRate));
            TakePicture(state, *picture);
            av_frame_unref(state.frame);
            if (!PushFrame(std::move(picture), serial))
                return false;
            if (!firstSent) {
                firstSent = true;
                if (m_Callbacks.firstFrame)
                    m_Callbacks.firstFrame();
            }
            // The seek counts as done only when a picture from the new position is queued, not
            // when the demuxer has moved.
            if (seekPending) {
                seekPending = false;
                if (m_Callbacks.seekDone)
                    m_Callbacks.seekDone();
            }
        }
        return true;
    };
    auto receiveAudio = [&](std::size_t index) -> bool {
        Track& track = *state.tracks[index];
        AVStream* stream = state.format->streams[track.stream];
        while (avcodec_receive_frame(track.codec, state.frame) >= 0) {
            std::int64_t const pts = state.frame->best_effort_timestamp;
            double const start = (pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(stream->time_base)) - state.startTime;
            double const end = start + static_cast<double>(state.frame->nb_samples) / std::max(1, state.frame->sample_rate);
            // Judged by the block's end, so one that straddles the target is kept whole: 1024
            // samples at 48000 Hz from 1.99 end at 2.011, past a target of 2.0.
            bool const keep = end > discardBefore && !m_Dropped[index].load();
            samples.clear();
            if (keep)
                track.resampler.Convert(state.frame, samples);
            av_frame_unref(state.frame);
            if (keep && !samples.empty() && !WriteAudio(static_cast<int>(index), samples, serial))
                return false;
        }
        return true;
    };

    while (!m_Stop.load()) {
        bool seekNow = false;
        {
            // Serial and target are read under one lock so they belong to the same request; the
            // seek itself runs outside it, as it may take long.
            std::lock_guard lock(m_Mutex);
            if (m_SeekSerial != serial) {
                serial = m_SeekSerial;
                discardBefore = m_SeekTarget;
                seekNow = true;
            }
        }
        if (seekNow) {
            seekTo(discardBefore);
            // Only this thread writes to the streams, so after this no sound from the old position
            // can follow.
            for (auto& stream : m_Streams) {
                if (stream)
                    stream->Clear();
            }
            epoch = 0;
            eof = false;
            m_Ended.store(false);
            seekPending = true;
        }
        if (eof) {
            if (m_Looping.load()) {
                seekTo(0);
                ++epoch;
                eof = false;
                // An earlier seek's target must not carry over: after a seek to 5 s, the next pass
                // would otherwise lose its first five seconds.
                discardBefore = -1;
                continue;
            }
            for (auto& stream : m_Streams) {
                if (stream)
                    stream->SetEnded(true);
            }
            m_Ended.store(true);
            // A seek past the last picture yields none to announce it, so it is completed here.
            if (seekPending) {
                seekPending = false;
                if (m_Callbacks.seekDone)
                    m_Callbacks.seekDone();
            }
            std::unique_lock lock(m_Mutex);
            // Idles at the end until a stop or seek. The 20 ms limit is there for SetLooping,
            // which wakes nobody: looping switched on now is noticed at the next round.
            m_Wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_Stop.load() || m_SeekSerial != serial; });
            continue;
        }

        int const code = av_read_frame(state.format, state.packet);
        if (code < 0) {
            // A stop aborts the read, and then there is no point in draining.
            if (m_Stop.load())
                break;
            // A null packet puts the decoder into draining mode, in which it gives out the
            // pictures it was still holding back.
            avcodec_send_packet(state.video, nullptr);
            bool ok = receiveVideo();
            for (std::size_t i = 0; ok && i < state.tracks.size(); ++i) {
                if (state.tracks[i]->codec) {
                    avcodec_send_packet(state.tracks[i]->codec, nullptr);
                    ok = receiveAudio(i);
                }
            }
            // If the hand-over was cut short, eof stays false and the loop's top looks at the
            // cause first.
            if (ok) {
                // The decoders are drained; they need a flush before they take packets again.
                flushCodecs();
                eof = true;
            }
            continue;
        }
        bool ok = true;
        if (state.packet->stream_index == state.videoStream) {
            if (avcodec_send_packet(state.video, state.packet) >= 0)
                ok = receiveVideo();
        } else {
            for (std::size_t i = 0; i < state.tracks.size(); ++i) {
                Track& track = *state.tracks[i];
                // The codec test must come before m_Dropped, which has entries only for the tracks
                // listed in m_Routed; a track beyond them has no codec.
                if (track.stream == state.packet->stream_index && track.codec && !m_Dropped[i].load()) {
                    if (avcodec_send_packet(track.codec, state.packet) >= 0)
                        ok = receiveAudio(i);
                    break;
                }
            }
        }
        // Runs for packets of skipped streams too, since each read fills the same packet anew.
        av_packet_unref(state.packet);
        // A failed hand-over means a seek or stop came in; the loop's top deals with both.
        static_cast<void>(ok);
    }
}

}
