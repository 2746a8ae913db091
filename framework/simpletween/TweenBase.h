/*
 * Runs a tween as a routine: enabling the component calls StartTween, which picks the routine for
 * the style. That routine waits out the delay, turns elapsed time into progress from 0 to 1, sends
 * it through the curve and passes the result to UpdateTween, where each derived kind applies it to
 * its target. StartTween stops the earlier run held in the routine handle first, so a component
 * has one run at a time. Describe registers the authored fields, and derived kinds call it before
 * adding theirs.
 */
#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/task/Routine.h"
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Varnock::SimpleTween {

enum class kTWEEN_STYLE : std::int32_t { PingPong = 0, Loop = 1, Once = 2 };
enum class kINTERPOLATION : std::int32_t { Lerp = 0, Slerp = 1 };
enum class kSPACE : std::int32_t { World = 0, Self = 1 };

// The parameter only picks the overload; its value is not read. A new style needs a name here and
// a case in StartTween, where unlisted styles run as ping-pong.
constexpr auto EnumNameTable(kTWEEN_STYLE)
{
    using E = kTWEEN_STYLE;
    return std::to_array<engine::EnumEntry<E>>({ { E::PingPong, "PingPong" }, { E::Loop, "Loop" }, { E::Once, "Once" } });
}

constexpr auto EnumNameTable(kINTERPOLATION)
{
    using E = kINTERPOLATION;
    return std::to_array<engine::EnumEntry<E>>({ { E::Lerp, "Lerp" }, { E::Slerp, "Slerp" } });
}

constexpr auto EnumNameTable(kSPACE)
{
    using E = kSPACE;
    return std::to_array<engine::EnumEntry<E>>({ { E::World, "World" }, { E::Self, "Self" } });
}

// A self-running tween placed on a template: while the component is enabled it moves one property of
// its target between two authored values along an authored curve, once, looping or ping-ponging.
template<typename T>
class TweenBase : public SBehaviour {
public:
    static constexpr float kTWEEN_END_VALUE = 1.0f;

    void DisposeObject() override { StopTween(); }

    // Apply a tween value (0 the start, 1 the end; clamped by each kind).
    virtual void UpdateTween(float tweenValue) = 0;

    // Starts over from the beginning, delay included, even when a run is under way. Without a
    // target it returns before touching that run.
    virtual void StartTween()
    {
        if (!m_TweenTarget)
            return;
        StopTween();
        engine::Routine routine;
        switch (m_TweenStyle) {
        case kTWEEN_STYLE::Loop:
            routine = LoopTweenRoutine();
            break;
        case kTWEEN_STYLE::Once:
            routine = OnceTweenRoutine();
            break;
        default:
            routine = PingPongTweenRoutine();
            break;
        }
        // Applied before the delay, so the target already shows its start value while
        // StartDelayRoutine waits.
        UpdateTween(0);
        m_TweenRoutine = StartRoutine(std::move(routine));
    }

    // Leaves the target at the last value applied, and may be called when nothing runs.
    virtual void StopTween()
    {
        if (m_TweenRoutine.IsRunning())
            StopRoutine(m_TweenRoutine);
        m_TweenRoutine = {};
    }

    T* Target() const { return m_TweenTarget.Get(); }

    kTWEEN_STYLE m_TweenStyle { kTWEEN_STYLE::PingPong };
    engine::AnimationCurve m_TweenCurve { engine::AnimationCurve::EaseInOut() };
    float m_Duration { 1 };
    float m_StartDelay { 0 };
    engine::Ref<T> m_TweenTarget;

    // The editor's reset hook: the target is the component of kind T on the same object.
    void Awake() override
    {
        if (!m_TweenTarget)
            if (T* own = GetSceneObject().template GetComponent<T>())
                m_TweenTarget = engine::Ref<T>(own);
    }
    // Disabling gives up the run, so enabling again begins at value 0 and waits the delay anew.
    void OnEnable() override { StartTween(); }
    void OnDisable() override { StopTween(); }

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        type.Field("m_TweenStyle", &TweenBase::m_TweenStyle);
        type.Field("m_TweenCurve", &TweenBase::m_TweenCurve);
        // A template may give duration 0 before the style Once. At that moment the style is still
        // the default PingPong, so checking here at once would report a valid tween.
        type.Setter("m_Duration", [](D& self, engine::Json const& json, engine::TemplateContext& context) {
            if (!engine::FieldCodec<float>::Read(json, self.m_Duration, context))
                return false;
            D* tween = &self;
            // Checked once every field is read, whatever order the template gives them in.
            context.Defer([tween](engine::TemplateContext& c) {
                if (tween->m_Duration <= 0 && tween->m_TweenStyle != kTWEEN_STYLE::Once)
                    c.Error("a looping or ping-pong tween needs a duration above 0");
            });
            return true;
        });
        type.Field("m_StartDelay", &TweenBase::m_StartDelay);
        type.Field("m_TweenTarget", &TweenBase::m_TweenTarget);
    }

protected:
    float Curve(float progress) const { return m_TweenCurve.Evaluate(progress); }

    // Time is added after each frame's wait, so a delay of 0 ends without costing a frame.
    virtual engine::Routine StartDelayRoutine()
    {
        float elapsed = 0;
        while (elapsed < m_StartDelay) {
            co_await engine::NextFrame {};
            elapsed += engine::Time::DeltaTime();
        }
    }

    virtual engine::Routine TweenRoutine()
    {
        float elapsed = 0;
        // With a duration of 2 and frames of 0.5 the curve is asked for 0, 0.25, 0.5 and 0.75;
        // then elapsed reaches 2 and the loop ends.
        while (elapsed < m_Duration) {
            UpdateTween(Curve(elapsed / m_Duration));
            co_await engine::NextFrame {};
            elapsed += engine::Time::DeltaTime();
        }
        // Frames seldom land exactly on the duration, so the end value is set outright, without
        // the curve. A duration of 0 comes straight here and is never divided by.
        UpdateTween(kTWEEN_END_VALUE);
    }

    virtual engine::Routine TweenReverseRoutine()
    {
        // Counts the remaining time down, so the same curve is walked backwards: with a duration
        // of 2, 0.5 seconds in, it is read at 0.75.
        float left = m_Duration;
        while (left > 0) {
            UpdateTween(Curve(left / m_Duration));
            co_await engine::NextFrame {};
            left -= engine::Time::DeltaTime();
        }
        UpdateTween(0);
    }

    virtual engine::Routine OnceTweenRoutine()
    {
        co_await StartDelayRoutine();
        co_await TweenRoutine();
        // Must stay the last step, since it may stop the very routine it is called from.
        StopTween();
    }

    virtual engine::Routine LoopTweenRoutine()
    {
        co_await StartDelayRoutine();
        while (true) {
            co_await TweenRoutine();
            co_await YieldIfInstant();
        }
    }

    virtual engine::Routine PingPongTweenRoutine()
    {
        co_await StartDelayRoutine();
        // Has no end of its own: StopTween or a new StartTween ends it.
        while (true) {
            co_await TweenRoutine();
            co_await YieldIfInstant();
            co_await TweenReverseRoutine();
            co_await YieldIfInstant();
        }
    }

private:
    // A pass without duration ends at once; without a frame's wait an endless style would never yield.
    engine::Routine YieldIfInstant()
    {
        if (m_Duration <= 0)
            co_await engine::NextFrame {};
    }

    engine::RoutineHandle m_TweenRoutine;
};

}
