#include "BenchScreens.h"

#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/FrameRecorder.h"
#include "engine/ui/LayoutRebuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// A frame as the headless game runs it: the engine's tick (events, scripts, tweens, layout); the headless
// game draws only the frame it writes out as a screenshot, so drawing is not part of its frame.
void BM_ChatHeadlessFrame(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildChat(runtime.GetScene(), static_cast<int>(state.range(0)));
    platform.PointerMove({ 960, 540 });
    for (int i = 0; i < 3; ++i)
        runtime.Tick(1.0 / 60.0);
    for (auto _ : state)
        runtime.Tick(1.0 / 60.0);
    state.counters["lines"] = static_cast<double>(state.range(0));
    state.SetLabel("the headless game's frame (no drawing)");
}
BENCHMARK(BM_ChatHeadlessFrame)->Arg(25)->Arg(200)->Arg(400)->ArgName("lines")->Unit(benchmark::kMicrosecond);

// One whole frame of a chat of range(0) lines: the engine's tick (events, layout) and drawing it with the
// software renderer into a 1920x1080 target (what a screenshot costs; the clear and fill of the target are
// in it, see BM_UIFramePart's last figure).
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
    state.SetLabel("tick + software draw (a screenshot; mostly SDL's fill of the target)");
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

// The still chat's frame while something else moves: a picture on another canvas slides every frame (a
// button's tween, a spinner), or the chat itself scrolls (range(1) = 1) by a pixel a frame.
void BM_ChatFrameWhileSomethingMoves(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    engine::Scene& scene = runtime.GetScene();
    BuildChat(scene, static_cast<int>(state.range(0)));
    auto& overlay = bench::MakeCanvas(scene);
    overlay.GetComponent<engine::Canvas>()->SetSortingOrder(1);
    auto& spinner = scene.CreateObject("Spinner", &overlay.GetTransform(), true);
    spinner.GetRectTransform()->SetSizeDelta({ 40, 40 });
    spinner.AddComponent<engine::Image>();
    engine::RectTransform* content = scene.Roots()[1]->GetTransform().Find("Viewport/Content")->GetSceneObject().GetRectTransform();
    bool const scroll = state.range(1) == 1;
    platform.PointerMove({ 960, 540 });
    engine::CanvasRenderer canvases;
    engine::FrameRecorder recorder;
    float step = 0;
    auto frame = [&] {
        step += 1;
        if (scroll)
            content->SetAnchoredPosition({ 0, std::fmod(step, 300.f) });
        else
            spinner.GetRectTransform()->SetAnchoredPosition({ std::fmod(step * 3.f, 600.f), 300 });
        runtime.Tick(1.0 / 60.0);
        canvases.Draw(scene, recorder, platform.ScreenSize());
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(recorder.Changed());
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChatFrameWhileSomethingMoves)
    ->ArgsProduct({ { 25, 200, 400 }, { 0, 1 } })
    ->ArgNames({ "lines", "scroll" })
    ->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
