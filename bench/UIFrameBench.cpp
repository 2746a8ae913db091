#include "BenchGame.h"
#include "BenchScreens.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/setting/UISetting.h"

#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/FrameRecorder.h"
#include "engine/ui/LayoutRebuilder.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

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

// The demo's screens as the game builds them from its own templates: the game headless on a fresh data
// folder against the development backend, through the download to the lobby, then the chapter map of
// chapter 1, the album and the settings, each opened by the lobby's handlers and left to settle. Of each, a
// frame as a window pays for it (the tick and the frame built into its record and compared with the last;
// drawing and presenting happen only when it changed), in the main thread's CPU time: the mean and the
// longest of kFRAMES frames while the screen runs on its own (its own animations), and while the pointer
// moves across it every frame (hovers, the hit tests).
double ThreadCpuUs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

UIInstanceManager& Screens() { return UIInstanceManager::Instance(); }

void BM_DemoScreenFrame(benchmark::State& state)
{
    constexpr int kFRAMES = 600;
    bench_game::Backend backend;
    for (auto _ : state) {
        bench_game::HeadlessGame game(backend.base);
        engine::Runtime& runtime = *game.runtime;
        engine::CanvasRenderer canvases;
        engine::FrameRecorder recorder;
        auto step = [&] {
            runtime.Tick(1.0 / 60.0);
            canvases.Draw(runtime.GetScene(), recorder, game.platform.ScreenSize());
        };
        // Between the measured frames the game waits on the backend's answers, which come on the wall clock:
        // those frames leave it a few milliseconds each.
        auto until = [&](std::function<bool()> const& done, int frames) {
            for (int frame = 0; frame < frames && !done(); ++frame) {
                step();
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            return done();
        };
        if (!until([] { return Screens().IsCreated<UILobby>() && !Screens().IsCreated<UIBundle>(); }, 60 * 60 * 5)) {
            state.SkipWithError("the game did not reach the lobby");
            return;
        }
        until([] { return Screens().IsCreated<UIPrivacyAgeAgreePopup>(); }, 120);
        if (auto* consent = Screens().GetObject<UIPrivacyAgeAgreePopup>()) {
            consent->OnTouchAgree();
            until([] { return !Screens().IsCreated<UIPrivacyAgeAgreePopup>(); }, 600);
        }
        auto measure = [&](std::string const& name) {
            until([] { return false; }, 120);
            for (bool const pointer : { false, true }) {
                double total = 0;
                double longest = 0;
                for (int frame = 0; frame < kFRAMES; ++frame) {
                    if (pointer) {
                        float const t = static_cast<float>(frame) / kFRAMES;
                        game.platform.PointerMove({ 100 + 1720 * t, 540 + 400 * std::sin(t * 12.f) });
                    }
                    double const before = ThreadCpuUs();
                    step();
                    double const cost = ThreadCpuUs() - before;
                    total += cost;
                    longest = std::max(longest, cost);
                }
                std::string const key = name + (pointer ? "_pointer" : "_still");
                state.counters[key + "_us"] = total / kFRAMES;
                state.counters[key + "_max_us"] = longest;
            }
        };
        auto* lobby = Screens().GetObject<UILobby>();
        if (!lobby) {
            state.SkipWithError("the lobby closed");
            return;
        }
        measure("lobby");
        auto close = [&](std::function<void()> const& destroy) {
            destroy();
            until([] { return false; }, 30);
        };
        lobby->OnTouchStory();
        if (!until([] { return Screens().IsCreated<UIChapterSelect>(); }, 600)) {
            state.SkipWithError("the chapter select did not open");
            return;
        }
        ChapterEntryFlow::Enter(TableManager::Instance().GetChapterSeqData(1));
        if (!until([] { return Screens().IsCreated<UIChapterMap>(); }, 600)) {
            state.SkipWithError("the chapter map did not open");
            return;
        }
        measure("map");
        close([] { Screens().Destroy<UIChapterMap>(); });
        close([] { Screens().Destroy<UIChapterSelect>(); });
        Screens().GetObject<UILobby>()->OnTouchAlbum();
        if (!until([] { return Screens().IsCreated<UIAlbum>(); }, 600)) {
            state.SkipWithError("the album did not open");
            return;
        }
        measure("album");
        close([] { Screens().Destroy<UIAlbum>(); });
        Screens().GetObject<UILobby>()->OnTouchSetting();
        if (!until([] { return Screens().IsCreated<UISetting>(); }, 600)) {
            state.SkipWithError("the settings did not open");
            return;
        }
        measure("settings");
        close([] { Screens().Destroy<UISetting>(); });
    }
    state.SetLabel("per-frame CPU of the tick and the frame record, us");
}
BENCHMARK(BM_DemoScreenFrame)->Unit(benchmark::kSecond)->Iterations(1);

}

BENCHMARK_MAIN();
