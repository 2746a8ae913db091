// The first frame of a screen of texts, with the font library fresh as on opening a screen of the game: a
// chat of lines that wrap (in English and Korean, with names in bold), and a grid of short captions as the
// map, the album and the lobby show. Each figure is also given as a share of one 60 fps frame (16.7 ms),
// the opening frame's budget, and in the main thread's CPU time (cpu_ms), which other programs on a busy
// machine do not inflate.
#include "BenchScreens.h"

#include "engine/assets/FontLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFRAME_BUDGET_SECONDS = 1.0 / 60.0;

double ThreadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

engine::SceneObject& MakeCanvas(engine::Scene& scene)
{
    auto& canvas = scene.CreateObject("Canvas", nullptr, true);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    return canvas;
}

engine::Label& MakeLabel(engine::Scene& scene, engine::SceneObject& parent, int index, engine::Vec2 position, engine::Vec2 size)
{
    auto& object = scene.CreateObject("Text" + std::to_string(index), &parent.GetTransform(), true);
    auto* rect = object.GetRectTransform();
    rect->SetAnchorMin({ 0, 1 });
    rect->SetAnchorMax({ 0, 1 });
    rect->SetPivot({ 0, 1 });
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object.AddComponent<engine::Label>();
}

char const* const kENGLISH[] = {
    "I told you the station closes at nine, and you still missed the last train home?",
    "Fine. Meet me by the old bookshop on the corner tomorrow, before the rain starts.",
    "Did you see who left the envelope on my desk? It has your handwriting on it.",
};
char const* const kKOREAN[] = {
    "어제 그 사람 다시 봤어? 나는 아직도 그 말이 무슨 뜻인지 모르겠어.",
    "내일 아침에 역 앞 카페에서 만나자. 늦으면 먼저 들어가 있을게.",
};

// Alternating speakers, in English with a Korean line now and then.
std::string ChatLine(int i)
{
    std::string text = (i % 2 == 0 ? "<b>Hana</b>  " : "<b>Jun</b>  ");
    text += (i % 5 == 4) ? kKOREAN[i % 2] : kENGLISH[i % 3];
    text += " (" + std::to_string(i + 1) + ")";
    return text;
}

// A chat of this many lines all on the screen at once (lines past the twelfth overlap the first ones), every
// line wrapped at 860 pixels: the worst case, every text laid out and rasterised.
void BuildChat(engine::Scene& scene, int lines)
{
    auto& canvas = MakeCanvas(scene);
    for (int i = 0; i < lines; ++i) {
        auto& label = MakeLabel(scene, canvas, i, { 40, -20.f - static_cast<float>(i % 12) * 88.f }, { 860, 80 });
        label.SetText(ChatLine(i));
        label.SetFontSize(30);
        label.SetWrapping(true);
    }
}

// A grid of this many captions and numbers, as a map of chapters or an album page shows.
void BuildGrid(engine::Scene& scene, int cells)
{
    auto& canvas = MakeCanvas(scene);
    for (int i = 0; i < cells; ++i) {
        float const x = 40.f + static_cast<float>(i % 8) * 230.f;
        float const y = -40.f - static_cast<float>(i / 8) * 120.f;
        MakeLabel(scene, canvas, 2 * i, { x, y }, { 220, 50 }).SetText("Episode " + std::to_string(i + 1));
        auto& number = MakeLabel(scene, canvas, 2 * i + 1, { x, y - 50 }, { 220, 40 });
        number.SetText("<size=24>" + std::to_string(i % 11 + 1) + " / 11</size>");
        number.SetFontSize(20);
    }
}

// One screen opened per iteration: a new runtime (so a new font library, with no size of the screen open
// yet), the screen built, then the timed part, its first frame: the tick and the draw. The font files are
// found before the timer starts, as the title screen has done by the time any other screen opens.
template <typename Build>
void OpeningFrame(benchmark::State& state, Build build)
{
    double worst = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        engine::HeadlessPlatform platform;
        engine::RuntimeOptions options;
        options.resourceRoot = CINESTORY_RESOURCE_DIR;
        engine::Runtime runtime(options);
        runtime.SetPlatform(&platform);
        auto& fonts = engine::FontLibrary::Current();
        for (bool bold : { false, true })
            benchmark::DoNotOptimize(fonts.Face({}, 11, bold, false));
        build(runtime.GetScene(), static_cast<int>(state.range(0)));
        engine::SoftwareSurface surface(platform.ScreenSize());
        auto const start = Clock::now();
        double const cpuStart = ThreadCpuSeconds();
        runtime.Tick(1.0 / 60.0);
        surface.Render(runtime.GetScene());
        double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        total += seconds;
    }
    double const mean = total / static_cast<double>(state.iterations());
    state.counters["frame_budget_share"] = mean / kFRAME_BUDGET_SECONDS;
    state.counters["worst_budget_share"] = worst / kFRAME_BUDGET_SECONDS;
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}

void BM_OpenChat(benchmark::State& state) { OpeningFrame(state, BuildChat); }
void BM_OpenGrid(benchmark::State& state) { OpeningFrame(state, BuildGrid); }
// The chat as the story shows it: the same lines in a masked, scrolled column, the newest in view.
void BM_OpenScrolledChat(benchmark::State& state)
{
    OpeningFrame(state, [](engine::Scene& scene, int lines) { bench::BuildChat(scene, lines, ChatLine); });
}

}

BENCHMARK(BM_OpenChat)->Arg(25)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScrolledChat)->Arg(25)->Arg(200)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGrid)->Arg(48)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
