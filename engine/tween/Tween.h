#pragma once

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Sequence;
class TweenManager;

enum class LoopType : std::int32_t { Restart = 0, Yoyo = 1 };

constexpr auto EnumNameTable(LoopType)
{
    return std::to_array<EnumEntry<LoopType>>({ { LoopType::Restart, "Restart" }, { LoopType::Yoyo, "Yoyo" } });
}

// One running animation: a property tween (Tweener) or a timeline of tweens (Sequence). Tweens are made
// through Tweens or the shortcuts, start playing at once and are stepped once per frame by the tween manager.
//
// A tween belongs to its target: when the target object dies the tween is killed without callbacks. Killing
// or completing a tween (its own or any other) from inside one of its callbacks is safe; a killed tween
// ignores every further call.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(Tween const&) = delete;
    Tween& operator=(Tween const&) = delete;

    Tween& SetDelay(float seconds);
    // loops -1 runs for ever (once inside a sequence).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease, float overshoot = kDEFAULT_OVERSHOOT, float period = kDEFAULT_PERIOD);
    Tween& SetEase(AnimationCurve curve);
    // Only the outermost tween's scale counts; tweens inside a sequence run on the sequence's time.
    Tween& SetTimeScale(float scale);
    // Unscaled tweens follow the frame's real duration and keep running through the global pause.
    Tween& SetUpdate(bool unscaledTime);
    // An auto-killed tween (the default) is killed right after it completes.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(Object const& target);
    // Passing an empty callback removes the one set before.
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);

    void Play();
    void Pause();
    // Jumps to the end. With callbacks, everything passed on the way and the completion callback run.
    void Complete(bool withCallbacks = true);
    // Stops for good; with complete set, first completes with callbacks.
    void Kill(bool complete = false);
    // Back to the start values, paused; includeDelay makes the next play wait for the delay again.
    void Rewind(bool includeDelay = true);
    void Restart(bool includeDelay = true);

    bool IsActive() const { return m_Active; }
    bool IsPlaying() const { return m_Active && m_Playing && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    bool IsInSequence() const { return m_InSequence; }
    bool IsUnscaled() const { return m_Unscaled; }
    float Delay() const { return m_Delay; }
    int Loops() const { return m_Loops; }
    int CompletedLoops() const;
    float TimeScale() const { return m_TimeScale; }
    Ease GetEase() const { return m_Ease; }
    // One loop's duration, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    // Time played since the delay, loops included.
    float Elapsed() const { return m_Rendered ? m_Position : 0; }

    bool HasTarget(Object const& target) const { return m_TargetKey == &target; }
    // False once the target, or the target of any tween inside a sequence, has died.
    virtual bool TargetsAlive() const;

protected:
    Tween() = default;

    void SetDuration(float seconds) { m_Duration = seconds; }
    float EasedProgress(float localTime) const;
    std::shared_ptr<LifeBlock> const& TargetLife() const { return m_TargetLife; }
    bool IsStartedUp() const { return m_StartedUp; }
    void MarkStartedUp() { m_StartedUp = true; }
    static void Invoke(std::shared_ptr<Callback const> const& callback);

    // Reads start values, the first time the tween is reached.
    virtual void Startup() { }
    // Moves from one time inside a loop to another (either direction). A tweener applies its value at
    // `to`; a sequence steps the tweens in between.
    virtual void MoveLocal(float from, float to, bool fireCallbacks) = 0;
    virtual void OnKilled() { }
    // Back to "never played": the next play reads start values again only where a tween kind says so.
    virtual void OnRewound() { }

private:
    friend class Sequence;
    friend class TweenManager;

    // The step of a tween at the root: delay first, then the play position.
    void Advance(float deltaTime);
    // Plays to a position (after the delay, loops included) from wherever the tween stands.
    void RenderTo(float position, bool fireCallbacks);
    float FullDuration() const;
    float EffectiveLoops() const;
    struct LoopPoint {
        int loop;
        float local;
    };
    LoopPoint Locate(float position) const;
    void ReleaseCallbacks();

    float m_Duration { 0 };
    float m_Delay { 0 };
    float m_DelayLeft { 0 };
    float m_TimeScale { 1 };
    float m_Position { 0 };
    float m_Overshoot { kDEFAULT_OVERSHOOT };
    float m_Period { kDEFAULT_PERIOD };
    int m_Loops { 1 };
    LoopType m_LoopType { LoopType::Restart };
    Ease m_Ease { Ease::Unset };
    std::shared_ptr<AnimationCurve const> m_Curve;
    std::shared_ptr<LifeBlock> m_TargetLife;
    Object const* m_TargetKey { nullptr };
    // Shared so that a callback replaced or removed while it runs stays alive until it returns.
    std::shared_ptr<Callback const> m_OnStart;
    std::shared_ptr<Callback const> m_OnUpdate;
    std::shared_ptr<Callback const> m_OnComplete;
    bool m_Active { true };
    bool m_Playing { true };
    bool m_Complete { false };
    bool m_Rendered { false };
    bool m_StartFired { false };
    bool m_StartedUp { false };
    bool m_AutoKill { true };
    bool m_Unscaled { false };
    bool m_InSequence { false };
};

using TweenPtr = std::shared_ptr<Tween>;

}
