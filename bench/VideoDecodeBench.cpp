// Cost per frame of playing a clip as the game does: the decoding thread decodes the picture and all three
// sound tracks, and the consumer waits for each picture, drains the sound the mixer would take and hands
// the picture to a texture (the copy of the planes the window then uploads). The reference, timed in the
// same run, is `ffmpeg -threads 1` decoding the same file, picture and every sound track, into nothing.
#include "engine/media/VideoDecoder.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTRACKS = 3;

// Frames per second of ffmpeg decoding the whole file on one thread, or 0 without ffmpeg.
double FfmpegFramesPerSecond(std::filesystem::path const& file, double frameRate, double length)
{
    std::string const command = "ffmpeg -v quiet -nostdin -threads 1 -i '" + file.string() + "' -map 0:v:0 -map 0:a -f null - 2>/dev/null";
    auto const start = Clock::now();
    int const status = std::system(command.c_str());
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0 || seconds <= 0)
        return 0;
    return frameRate * length / seconds;
}

void DecodeAndPresent(benchmark::State& state, char const* clip)
{
    std::filesystem::path const file = std::filesystem::path(CINESTORY_BENCH_CLIP_DIR) / clip;
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the benchmark clip was not generated");
        return;
    }
    engine::VideoInfo info;
    engine::VideoDecoder::Callbacks callbacks;
    std::atomic<bool> opened { false };
    callbacks.opened = [&](engine::VideoInfo const& clipInfo) {
        info = clipInfo;
        opened.store(true);
    };
    engine::VideoDecoder decoder(engine::VideoSource::File(file), std::vector<bool>(kTRACKS, true), true, callbacks);
    decoder.Start();
    engine::Texture texture(1, 1, std::vector<std::uint8_t>(4, 0));
    std::vector<float> mixed(48000 * 2);
    // The sound streams start paused until the player plays; the mixer then drains them.
    for (auto const deadline = Clock::now() + std::chrono::seconds(10); !opened.load() && Clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!opened.load()) {
        state.SkipWithError("the clip did not open within 10 s");
        return;
    }
    for (int track = 0; track < kTRACKS; ++track)
        if (auto stream = decoder.TrackStream(track))
            stream->SetPaused(false);
    std::int64_t frames = 0;
    auto const start = Clock::now();
    for (auto _ : state) {
        double time = 0;
        if (!decoder.WaitForFront(time, std::chrono::seconds(10))) {
            state.SkipWithError("no picture within 10 s");
            return;
        }
        auto frame = decoder.PopFront();
        for (int track = 0; track < kTRACKS; ++track)
            if (auto stream = decoder.TrackStream(track))
                while (stream->MixInto(mixed.data(), mixed.size() / 2, 1.f) > 0) {
                }
        if (frame->format == engine::VideoFrame::kFORMAT::Yuv420)
            texture.ReplaceYuv(frame->width, frame->height, frame->planes);
        else
            texture.Replace(frame->width, frame->height, frame->rgba);
        benchmark::DoNotOptimize(texture.Version());
        decoder.Recycle(std::move(frame));
        ++frames;
    }
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetItemsProcessed(frames);
    double const fps = static_cast<double>(frames) / seconds;
    state.counters["fps"] = fps;
    if (opened.load()) {
        if (double const reference = FfmpegFramesPerSecond(file, info.frameRate, info.length); reference > 0) {
            state.counters["ffmpeg_fps"] = reference;
            // At least 1 is the goal: as fast as ffmpeg decoding the same file on one thread.
            state.counters["x_ffmpeg"] = fps / reference;
        } else {
            state.SetLabel("ffmpeg is not installed: no reference");
        }
    }
}

}

BENCHMARK_CAPTURE(DecodeAndPresent, Clip1080p, "BENCH_1080.mp4")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(DecodeAndPresent, Clip540p, "BENCH_540.mp4")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

BENCHMARK_MAIN();
