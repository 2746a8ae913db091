#include "BenchScreens.h"

#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/FrameRecorder.h"
#include "engine/ui/LayoutRebuilder.h"

#include <benchmark/benchmark.h>

namespace {

using bench::BuildChat;
using bench::BuildGrid;

void BM_UIFrame(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildGrid(runtime.GetScene());
    runtime.Tick(1.0 / 60.0);
    engine::SoftwareSurface surface(platform.ScreenSize());
    surface.Render(runtime.GetScene());
    float x = 0;
    for (auto _ : state) {
        for (auto* root : runtime.GetScene().Roots())
            engine::LayoutRebuilder::RebuildTree(*root);
        auto const entries = engine::CanvasTraversal::Collect(runtime.GetScene());
        x = x > 1900 ? 0 : x + 7.f;
        benchmark::DoNotOptimize(engine::CanvasTraversal::Raycast(entries, { x, 500 }));
        surface.Render(entries);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMillisecond);

// The parts of the frame on their own, to see where the time goes.
void BM_UIFramePart(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildGrid(runtime.GetScene());
    runtime.Tick(1.0 / 60.0);
    engine::SoftwareSurface surface(platform.ScreenSize());
    surface.Render(runtime.GetScene());
    auto const entries = engine::CanvasTraversal::Collect(runtime.GetScene());
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            for (auto* root : runtime.GetScene().Roots())
                engine::LayoutRebuilder::RebuildTree(*root);
            break;
        case 1:
            benchmark::DoNotOptimize(engine::CanvasTraversal::Collect(runtime.GetScene()));
            break;
        case 2:
            benchmark::DoNotOptimize(engine::CanvasTraversal::Raycast(entries, { 960, 500 }));
            break;
        case 3:
            surface.Render(entries);
            break;
        default:
            surface.Render(std::vector<engine::CanvasEntry> {});
            break;
        }
    }
}
BENCHMARK(BM_UIFramePart)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->ArgName("layout_collect_hit_draw_clear")->Unit(benchmark::kMicrosecond);

// One whole frame of a chat of range(0) lines: the engine's tick (events, layout) and drawing it.
void BM_ChatFrame(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildChat(runtime.GetScene(), static_cast<int>(state.range(0)));
    platform.PointerMove({ 960, 540 });
    engine::SoftwareSurface surface(platform.ScreenSize());
    for (int i = 0; i < 3; ++i) {
        runtime.Tick(1.0 / 60.0);
        surface.Render(runtime.GetScene());
    }
    for (auto _ : state) {
        runtime.Tick(1.0 / 60.0);
        surface.Render(runtime.GetScene());
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChatFrame)->Arg(25)->Arg(200)->Arg(400)->ArgName("lines")->Unit(benchmark::kMillisecond);

// What a window pays for a frame of a still chat: the tick, the frame built into its record and compared
// with the one on screen (nothing is drawn or presented then).
void BM_ChatStillFrame(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildChat(runtime.GetScene(), static_cast<int>(state.range(0)));
    platform.PointerMove({ 960, 540 });
    engine::CanvasRenderer canvases;
    engine::FrameRecorder recorder;
    for (int i = 0; i < 3; ++i) {
        runtime.Tick(1.0 / 60.0);
        canvases.Draw(runtime.GetScene(), recorder, platform.ScreenSize());
    }
    for (auto _ : state) {
        runtime.Tick(1.0 / 60.0);
        canvases.Draw(runtime.GetScene(), recorder, platform.ScreenSize());
        benchmark::DoNotOptimize(recorder.Changed());
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChatStillFrame)->Arg(25)->Arg(200)->Arg(400)->ArgName("lines")->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
