// What the main thread pays for the lobby's image atlas (the biggest sheet the game has) at the hand-over
// from the content download screen to the lobby, with the app's resources fresh as on a first start:
//
//   Sync:      the lobby's first ask decodes the sheet in its frame (as it was).
//   Preloaded: the download screen's load phase has the sheet decoded on the thread pool; its frames only
//              drain the answer into the cache, and the lobby's first ask finds it there.
//
// The time of each iteration is the longest main-thread step of the hand-over (the lobby's ask, or the
// longest frame of the load phase if that is longer); "frame_share" is it against one 60 fps frame.
//
//   Upload:    the decoded sheet's first upload to a real window's renderer, drawn over the whole window:
//              the longest of the thirty frames from the one that first draws it, "total_ms" all of them
//              together, "presented_frames" how many were drawn. It needs a display: run it under
//              `xvfb-run -a -s "-screen 0 1920x1080x24"` with SDL_VIDEODRIVER=x11; without one it is skipped.
#include "BenchScreens.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/task/MainThreadDispatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr char const* kLOBBY_SPRITE = "lobby_all";

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sums over the iterations, reported as their means: the longest step, it against a frame, and the whole
// wait from the start of the decode to the lobby's ask.
struct Figures {
    double longest { 0 };
    double worst { 0 };
    double total { 0 };

    void Add(double longestStep, double wholeWait)
    {
        longest += longestStep;
        worst = std::max(worst, longestStep);
        total += wholeWait;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["longest_ms"] = benchmark::Counter(longest * 1000.0, benchmark::Counter::kAvgIterations);
        state.counters["frame_share"] = benchmark::Counter(longest / kFRAME_BUDGET_SECONDS, benchmark::Counter::kAvgIterations);
        state.counters["worst_ms"] = worst * 1000.0;
        state.counters["total_ms"] = benchmark::Counter(total * 1000.0, benchmark::Counter::kAvgIterations);
    }
};

void Sync(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state) {
        engine::Runtime runtime({ CINESTORY_RESOURCE_DIR });
        auto const start = Clock::now();
        auto sprite = SpriteManager::Instance().LoadSprite(kSPRITE::LobbyImage, kLOBBY_SPRITE, false);
        double const ask = Since(start);
        if (!sprite || sprite->name != kLOBBY_SPRITE)
            state.SkipWithError("the lobby's atlas did not load");
        benchmark::DoNotOptimize(sprite);
        state.SetIterationTime(ask);
        figures.Add(ask, ask);
    }
    figures.Report(state);
}

void Preloaded(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state) {
        engine::Runtime runtime({ CINESTORY_RESOURCE_DIR });
        SpriteManager& sprites = SpriteManager::Instance();
        bool ready = false;
        auto const begin = Clock::now();
        auto start = Clock::now();
        sprites.PreloadAtlas(SpriteManager::kSOURCE::Resources, kSPRITE::LobbyImage, false, [&ready] { ready = true; });
        double longest = Since(start);
        // The load phase's frames, at most ten seconds of them.
        for (int frame = 0; !ready && frame < 10000; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            start = Clock::now();
            runtime.Dispatcher().Drain();
            longest = std::max(longest, Since(start));
        }
        double const total = Since(begin);
        start = Clock::now();
        auto sprite = sprites.LoadSprite(kSPRITE::LobbyImage, kLOBBY_SPRITE, false);
        longest = std::max(longest, Since(start));
        if (!ready || !sprite || sprite->name != kLOBBY_SPRITE)
            state.SkipWithError("the lobby's atlas was not preloaded");
        benchmark::DoNotOptimize(sprite);
        state.SetIterationTime(longest);
        figures.Add(longest, total);
    }
    figures.Report(state);
}

void Upload(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state) {
        engine::SdlPlatform platform("Atlas upload", 1920, 1080);
        if (!platform.IsOpen()) {
            state.SkipWithError("no window: run under a display");
            return;
        }
        engine::Runtime runtime({ CINESTORY_RESOURCE_DIR });
        runtime.SetPlatform(&platform);
        auto sprite = SpriteManager::Instance().LoadSprite(kSPRITE::LobbyImage, kLOBBY_SPRITE, false);
        if (!sprite || sprite->name != kLOBBY_SPRITE) {
            state.SkipWithError("the lobby's atlas did not load");
            return;
        }
        engine::SceneObject& canvas = bench::MakeCanvas(runtime.GetScene());
        engine::SceneObject& sheet = runtime.GetScene().CreateObject("Sheet", &canvas.GetTransform(), true);
        sheet.GetRectTransform()->SetSizeDelta({ 1920, 1080 });
        auto& image = sheet.AddComponent<engine::Image>();
        image.SetColor({ 1, 1, 1, 0 });
        for (int frame = 0; frame < 10; ++frame)
            runtime.Tick(1.0 / 60);
        image.SetSprite(sprite);
        image.SetColor({ 1, 1, 1, 1 });
        double longest = 0;
        double total = 0;
        // The frame that puts it up and shows it; a still screen after that is not drawn again.
        long long const presented = platform.PresentedFrames();
        for (int frame = 0; frame < 30; ++frame) {
            auto const start = Clock::now();
            runtime.Tick(1.0 / 60);
            double const spent = Since(start);
            longest = std::max(longest, spent);
            total += spent;
        }
        state.counters["presented_frames"] = static_cast<double>(platform.PresentedFrames() - presented);
        state.SetIterationTime(longest);
        figures.Add(longest, total);
    }
    figures.Report(state);
}

}

BENCHMARK(Sync)->Name("AtlasHandOver/Sync")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Preloaded)->Name("AtlasHandOver/Preloaded")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Upload)->Name("AtlasHandOver/Upload")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
