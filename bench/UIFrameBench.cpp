#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FrameRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A screen of 250 labels and 250 images in a 25 x 20 grid over the 1920x1080 canvas.
void BuildScreen(engine::Scene& scene)
{
    auto& canvasObject = scene.CreateObject("Canvas", nullptr, true);
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::CanvasScaler>();
    canvasObject.AddComponent<engine::GraphicRaycaster>();
    for (int i = 0; i < 500; ++i) {
        auto& cell = scene.CreateObject("Cell" + std::to_string(i), &canvasObject.GetTransform(), true);
        auto* rect = cell.GetRectTransform();
        rect->SetAnchorMin({ 0, 0 });
        rect->SetAnchorMax({ 0, 0 });
        rect->SetSizeDelta({ 70, 48 });
        rect->SetAnchoredPosition({ 40.f + static_cast<float>(i % 25) * 75.f, 30.f + static_cast<float>(i / 25) * 52.f });
        if (i % 2 == 0) {
            auto& image = cell.AddComponent<engine::Image>();
            image.SetColor({ 0.2f, 0.4f, 0.8f, 1 });
        } else {
            auto& label = cell.AddComponent<engine::Label>();
            label.SetText("Item <b>" + std::to_string(i) + "</b>");
            label.SetFontSize(18);
        }
    }
}

void BM_UIFrame(benchmark::State& state)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    BuildScreen(runtime.GetScene());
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
    BuildScreen(runtime.GetScene());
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

// A chat as the story shows it: a masked viewport over a scrolled column of message bubbles (an image with
// a wrapped label on it), each line sized by its text, the column by its lines. Only the last few lines are
// in view, so a longer chat must not cost more.
void BuildChat(engine::Scene& scene, int lines)
{
    auto& events = scene.CreateObject("EventSystem", nullptr, false);
    events.AddComponent<engine::EventSystem>();
    auto& canvasObject = scene.CreateObject("Canvas", nullptr, true);
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::CanvasScaler>();
    canvasObject.AddComponent<engine::GraphicRaycaster>();

    auto& viewport = scene.CreateObject("Viewport", &canvasObject.GetTransform(), true);
    auto* viewportRect = viewport.GetRectTransform();
    viewportRect->SetAnchorMin({ 0.25f, 0.1f });
    viewportRect->SetAnchorMax({ 0.75f, 0.9f });
    viewportRect->SetSizeDelta({ 0, 0 });
    viewport.AddComponent<engine::Image>().SetColor({ 0.1f, 0.1f, 0.12f, 1 });
    viewport.AddComponent<engine::Mask>();

    auto& content = scene.CreateObject("Content", viewportRect, true);
    auto* contentRect = content.GetRectTransform();
    contentRect->SetAnchorMin({ 0, 0 });
    contentRect->SetAnchorMax({ 1, 0 });
    contentRect->SetPivot({ 0.5f, 0 });
    contentRect->SetSizeDelta({ 0, 0 });
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(12);
    column.SetChildControl(true, true);
    column.SetChildForceExpand(true, false);
    content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);

    for (int i = 0; i < lines; ++i) {
        auto& line = scene.CreateObject("Line" + std::to_string(i), contentRect, true);
        line.AddComponent<engine::Image>().SetColor(i % 2 ? engine::Color { 0.3f, 0.5f, 0.9f, 1 } : engine::Color { 0.9f, 0.9f, 0.9f, 1 });
        line.AddComponent<engine::LayoutElement>().SetPreferredHeight(64);
        auto& text = scene.CreateObject("Text", line.GetRectTransform(), true);
        auto* textRect = text.GetRectTransform();
        textRect->SetAnchorMin({ 0, 0 });
        textRect->SetAnchorMax({ 1, 1 });
        textRect->SetSizeDelta({ -24, -12 });
        auto& label = text.AddComponent<engine::Label>();
        label.SetText("Line " + std::to_string(i) + ": see you at the <b>station</b> at eight?");
        label.SetFontSize(26);
        label.SetColor({ 0.05f, 0.05f, 0.05f, 1 });
    }
}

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
