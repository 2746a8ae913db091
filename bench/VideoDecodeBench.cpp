// Cost per frame of decoding a clip and presenting its picture: the decoding thread turns H.264 into
// RGBA, and the consumer takes each picture from the queue and copies it into a texture-sized buffer, as
// the player's update does before the upload. Sound tracks are not routed here; the figure is the
// picture path alone.
#include "engine/media/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void DecodeAndPresent(benchmark::State& state, char const* clip)
{
    std::filesystem::path const file = std::filesystem::path(CINESTORY_BENCH_CLIP_DIR) / clip;
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the benchmark clip was not generated");
        return;
    }
    engine::VideoDecoder decoder(engine::VideoSource::File(file), {}, true, {});
    decoder.Start();
    std::vector<std::uint8_t> texture;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double time = 0;
        while (!decoder.FrontTime(time))
            std::this_thread::yield();
        auto frame = decoder.PopFront();
        texture.resize(frame->rgba.size());
        std::memcpy(texture.data(), frame->rgba.data(), frame->rgba.size());
        benchmark::DoNotOptimize(texture.data());
        decoder.Recycle(std::move(frame));
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}

BENCHMARK_CAPTURE(DecodeAndPresent, Clip1080p, "BENCH_1080.mp4")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(DecodeAndPresent, Clip540p, "BENCH_540.mp4")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

BENCHMARK_MAIN();
