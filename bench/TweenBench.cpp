#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFRAME = 1.f / 60;

// One frame's tween step with this many endless tweens running on live scene objects: half fades, half
// moves, each at the root.
void TweenStep(benchmark::State& state)
{
    engine::Runtime runtime;
    auto const count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 2; ++i) {
        auto& object = runtime.GetScene().CreateObject("Widget", nullptr, true);
        auto& group = object.AddComponent<engine::CanvasGroup>();
        engine::DOFade(group, 0, 1.5f)->SetLoops(-1, engine::LoopType::Yoyo);
        engine::DOAnchorPos(*object.GetRectTransform(), { 100, 50 }, 0.75f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    auto& manager = engine::TweenManager::Current();
    for (auto _ : state)
        manager.Update(kFRAME, kFRAME);
    state.counters["tweens"] = static_cast<double>(count);
}

// The same number of tweens, placed two by two in endless sequences (a move, then a scale).
void SequenceStep(benchmark::State& state)
{
    engine::Runtime runtime;
    auto const count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 2; ++i) {
        auto& object = runtime.GetScene().CreateObject("Widget", nullptr, true);
        auto sequence = engine::Tweens::NewSequence();
        sequence->Append(engine::DOAnchorPos(*object.GetRectTransform(), { 100, 50 }, 0.75f))
            .Append(engine::DOScale(object.GetTransform(), 1.2f, 0.75f))
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    auto& manager = engine::TweenManager::Current();
    for (auto _ : state)
        manager.Update(kFRAME, kFRAME);
    state.counters["tweens"] = static_cast<double>(count);
}

BENCHMARK(TweenStep)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SequenceStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
