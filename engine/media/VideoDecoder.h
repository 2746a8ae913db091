#pragma once

#include "engine/media/AudioStream.h"
#include "engine/media/VideoFrame.h"
#include "engine/media/VideoSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct VideoInfo {
    int width { 0 };
    int height { 0 };
    double length { 0 };
    double frameRate { 0 };
    std::uint64_t frameCount { 0 };
    int audioTracks { 0 };
};

// Decodes one clip on its own thread: pictures (4:2:0 planes as decoded) into a short queue the main thread
// takes them from when they are due; each routed sound track into an AudioStream the mixer drains.
// Looping continues the timeline (frame times keep rising by the clip's length per loop) so the sound
// and the picture never jump. The callbacks run on the decoding thread.
class VideoDecoder {
public:
    struct Callbacks {
        std::function<void(VideoInfo const&)> opened;
        std::function<void()> firstFrame;   // the first picture (after opening or a seek) is queued
        std::function<void()> seekDone;
        std::function<void(std::string const&)> failed;
    };

    static constexpr std::size_t kQUEUE_FRAMES = 6;
    static constexpr double kAUDIO_BUFFER_SECONDS = 1.0;

    // routedTracks[i]: sound track i is decoded into its stream; other tracks are skipped.
    VideoDecoder(VideoSource source, std::vector<bool> routedTracks, bool looping, Callbacks callbacks);
    ~VideoDecoder();

    VideoDecoder(VideoDecoder const&) = delete;
    VideoDecoder& operator=(VideoDecoder const&) = delete;

    void Start();

    // Main thread.
    void Seek(double seconds);
    void SetLooping(bool looping) { m_Looping.store(looping); }
    // Stops decoding a track for good (its source went away, or the speed left 1).
    void DropTrack(int track);
    // Valid once `opened` has run: the stream of track i, null when the track is not routed.
    std::shared_ptr<AudioStream> TrackStream(int track) const;

    // The time of the oldest queued picture of the current seek, if any.
    bool FrontTime(double& time);
    // The same, waiting up to timeout for a picture: for a consumer with nothing else to do (a benchmark,
    // a tool), which would otherwise spin. The game's frame only asks.
    bool WaitForFront(double& time, std::chrono::milliseconds timeout);
    std::unique_ptr<VideoFrame> PopFront();
    void Recycle(std::unique_ptr<VideoFrame> frame);
    // The clip has been read to its end (and does not loop) and every picture was taken.
    bool Drained();

private:
    struct Queued {
        std::uint64_t seekSerial { 0 };
        std::unique_ptr<VideoFrame> frame;
    };
    struct State;

    void Run();
    bool Open(State& state, std::string& error);
    static void TakePicture(State& state, VideoFrame& picture);
    bool PushFrame(std::unique_ptr<VideoFrame> frame, std::uint64_t seekSerial);
    bool WriteAudio(int track, std::vector<float> const& samples, std::uint64_t seekSerial);
    std::unique_ptr<VideoFrame> TakeFreeFrame();
    static int InterruptCallback(void* opaque);

    VideoSource m_Source;
    std::vector<bool> m_Routed;
    Callbacks m_Callbacks;
    std::vector<std::shared_ptr<AudioStream>> m_Streams;
    std::vector<std::atomic<bool>> m_Dropped;

    std::atomic<bool> m_Stop { false };
    std::atomic<bool> m_Looping { false };
    std::atomic<bool> m_Ended { false };

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Queued;
    std::deque<Queued> m_Queue;
    std::vector<std::unique_ptr<VideoFrame>> m_Free;
    std::uint64_t m_SeekSerial { 0 };
    double m_SeekTarget { 0 };

    std::thread m_Thread;
};

}
