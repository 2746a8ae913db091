/*
 * Drives a tween along a single clock, m_Position, which covers all loops and leaves out the
 * delay. Advance uses up the delay and hands the rest of the frame's time to RenderTo, which
 * clamps the position, has Locate split it into a loop and a time inside that loop, and passes the
 * way between to the virtual MoveLocal. The public operations go through RenderTo as well, so
 * callbacks, completion and auto-kill are decided in one place. User callbacks may kill the tween,
 * which is why m_Active is tested again after they run.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An empty callback becomes a null pointer, so setting one clears the slot and Invoke has just one
// case to skip.
std::shared_ptr<Tween::Callback const> Share(Tween::Callback callback)
{
    if (!callback)
        return nullptr;
    return std::make_shared<Tween::Callback const>(std::move(callback));
}

}

void Tween::Invoke(std::shared_ptr<Callback const> const& callback)
{
    if (!callback)
        return;
    // The argument refers to the member slot itself. A callback that replaces its own slot would
    // destroy the function being run if this copy did not hold it.
    auto const keep = callback;
    (*keep)();
}

Tween& Tween::SetDelay(float seconds)
{
    m_Delay = std::max(0.f, seconds);
    // The wait starts again in full, so a call on a tween already under way holds it at its
    // current position for that long.
    m_DelayLeft = m_Delay;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    // Any negative count means endless and 0 is raised to one loop: -5 becomes -1, 0 becomes 1, 3
    // stays 3.
    m_Loops = loops < 0 ? -1 : std::max(1, loops);
    m_LoopType = type;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period)
{
    m_Ease = ease;
    m_Overshoot = overshoot;
    m_Period = period;
    // EasedProgress prefers a curve over m_Ease, so a curve left behind would hide the new ease.
    if (ease != Ease::Custom)
        m_Curve.reset();
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve)
{
    m_Ease = Ease::Custom;
    m_Curve = std::make_shared<AnimationCurve const>(std::move(curve));
    return *this;
}

Tween& Tween::SetTimeScale(float scale)
{
    // Negative scales are cut to 0, so Advance never runs backwards. At 0 the position stands
    // still, yet OnUpdate keeps firing once the delay is over.
    m_TimeScale = std::max(0.f, scale);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime)
{
    m_Unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill)
{
    m_AutoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(Object const& target)
{
    // The shared life block can still be asked after the object has died; the raw address is only
    // compared, in HasTarget.
    m_TargetLife = target.Life();
    m_TargetKey = &target;
    return *this;
}

Tween& Tween::OnStart(Callback callback)
{
    m_OnStart = Share(std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(Callback callback)
{
    m_OnUpdate = Share(std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(Callback callback)
{
    m_OnComplete = Share(std::move(callback));
    return *this;
}

void Tween::Play()
{
    // A completed tween does not move again through this flag alone, because the manager skips it;
    // Restart is needed.
    if (m_Active)
        m_Playing = true;
}

void Tween::Pause()
{
    m_Playing = false;
}

void Tween::Complete(bool withCallbacks)
{
    if (!m_Active || m_Complete)
        return;
    // Callbacks may drop the last outside handle, so the tween holds itself until the call is
    // over.
    auto const keep = shared_from_this();
    m_DelayLeft = 0;
    // FullDuration would be infinite here. With two loops of 1 s completed, m_Loops becomes 3 and
    // the end lies at 3 s; the tween stays finite from then on.
    if (m_Loops < 0) {
        // An endless tween completes at the end of the loop it is in.
        m_Loops = std::max(1, CompletedLoops() + 1);
    }
    RenderTo(FullDuration(), withCallbacks);
}

void Tween::Kill(bool complete)
{
    if (!m_Active)
        return;
    auto const keep = shared_from_this();
    if (complete)
        Complete(true);
    // Completing may already have killed the tween through auto-kill, and OnKilled must not run a
    // second time.
    if (!m_Active)
        return;
    m_Active = false;
    m_Playing = false;
    OnKilled();
}

void Tween::Rewind(bool includeDelay)
{
    if (!m_Active)
        return;
    auto const keep = shared_from_this();
    // A tween that was never rendered has changed nothing, so there is no start value to put back.
    if (m_Rendered)
        RenderTo(0, false);
    if (!m_Active)
        return;
    m_Position = 0;
    m_Complete = false;
    // OnStart will fire again on the next play. m_StartedUp is left as it is, so the start values
    // read the first time still hold.
    m_StartFired = false;
    m_Playing = false;
    if (includeDelay)
        m_DelayLeft = m_Delay;
    OnRewound();
}

void Tween::Restart(bool includeDelay)
{
    // Rewind leaves the tween paused, so Play has to come second.
    Rewind(includeDelay);
    Play();
}

int Tween::CompletedLoops() const
{
    // With loops of 2 s and three of them, position 5 gives 2 and position 6 gives 3. For an
    // endless tween the number drops back when RenderTo shortens the clock.
    if (!m_Rendered)
        return 0;
    float const full = FullDuration();
    if (m_Position >= full)
        return static_cast<int>(EffectiveLoops());
    return m_Duration > 0 ? static_cast<int>(m_Position / m_Duration) : 0;
}

float Tween::Duration(bool includeLoops) const
{
    if (!includeLoops)
        return m_Duration;
    return FullDuration();
}

bool Tween::TargetsAlive() const
{
    // Without a target there is nothing to outlive, so the tween counts as alive.
    return !m_TargetLife || m_TargetLife->object != nullptr;
}

float Tween::EasedProgress(float localTime) const
{
    // A tween without duration is at its end at once, which also avoids dividing by zero.
    float const p = m_Duration > 0 ? std::clamp(localTime / m_Duration, 0.f, 1.f) : 1.f;
    if (m_Curve)
        return m_Curve->Evaluate(p);
    return EaseFunctions::Evaluate(m_Ease, p, m_Overshoot, m_Period);
}

float Tween::EffectiveLoops() const
{
    // A sequence plays an endless child once, which keeps the child's length finite.
    if (m_Loops < 0)
        return m_InSequence ? 1.f : std::numeric_limits<float>::infinity();
    return static_cast<float>(m_Loops);
}

float Tween::FullDuration() const
{
    // A tween without duration is over at once, however many loops it was given: it must never spin.
    if (m_Duration <= 0)
        return 0;
    return m_Duration * EffectiveLoops();
}

// With three loops of 2 s, position 5 is loop 2 at 1 s, and position 4 is loop 1 at 2 s. Under
// Yoyo, position 2.5 lies 0.5 s into loop 1, which runs backwards, so the local time is 1.5.
Tween::LoopPoint Tween::Locate(float position) const
{
    if (m_Duration <= 0)
        return { 0, 0 };
    float const loops = EffectiveLoops();
    int loop;
    float inLoop;
    // The very end is handled apart: 6 / 2 would name loop 3, while the last one is 2.
    if (position >= m_Duration * loops) {
        loop = static_cast<int>(loops) - 1;
        inLoop = m_Duration;
    } else {
        loop = static_cast<int>(position / m_Duration);
        inLoop = position - static_cast<float>(loop) * m_Duration;
        // Exactly on a boundary the loop just played shows its end; the next one begins after it.
        if (inLoop <= 0 && loop > 0) {
            --loop;
            inLoop = m_Duration;
        }
    }
    bool const backwards = m_LoopType == LoopType::Yoyo && loop % 2 == 1;
    return { loop, backwards ? m_Duration - inLoop : inLoop };
}

void Tween::RenderTo(float position, bool fireCallbacks)
{
    // No keep-alive here: every caller holds the tween (the manager's list, a sequence, or the public
    // operations above), and the step runs too often to pay for one.
    if (!m_Active)
        return;
    if (!TargetsAlive()) {
        Kill();
        return;
    }
    float const full = FullDuration();
    position = std::clamp(position, 0.f, full);
    bool const first = !m_Rendered;
    bool const forward = first || position >= m_Position;

    // OnStart runs before Startup, so values it changes are the ones read as start values.
    if (forward && fireCallbacks && !m_StartFired) {
        m_StartFired = true;
        Invoke(m_OnStart);
        if (!m_Active)
            return;
    }
    if (!m_StartedUp) {
        m_StartedUp = true;
        Startup();
    }

    auto const loopStart = [this](int loop) { return m_LoopType == LoopType::Yoyo && loop % 2 == 1 ? m_Duration : 0.f; };
    auto const loopEnd = [this](int loop) { return m_LoopType == LoopType::Yoyo && loop % 2 == 1 ? 0.f : m_Duration; };

    LoopPoint const to = Locate(position);
    // Starting from -1 lets the first move cover time 0 itself, which a move from 0 could not tell
    // from one already made.
    LoopPoint const from = first ? LoopPoint { 0, -1.f } : Locate(m_Position);
    if (forward) {
        if (to.loop == from.loop) {
            MoveLocal(from.local, to.local, fireCallbacks);
        } else {
            // From 0.5 to 3.25 with 1 s loops, this finishes loop 0, loop 1 is skipped, loop 2
            // plays whole and loop 3 plays to 0.25.
            MoveLocal(from.local, loopEnd(from.loop), fireCallbacks);
            // A huge step across many short loops only plays the last ones; the rest would be invisible.
            for (int loop = std::max(from.loop + 1, to.loop - 1); loop <= to.loop && m_Active; ++loop) {
                // Restart jumps silently from the end of one loop to the start of the next; a Yoyo
                // loop begins where the last one ended.
                float const start = loopStart(loop);
                if (m_LoopType == LoopType::Restart)
                    MoveLocal(loopEnd(loop - 1), start, false);
                MoveLocal(start, loop == to.loop ? to.local : loopEnd(loop), fireCallbacks);
            }
        }
    } else {
        // Going back into an earlier loop is a single silent move that leaves out the loops
        // between.
        MoveLocal(to.loop == from.loop ? from.local : loopStart(from.loop), to.local, false);
    }
    if (!m_Active)
        return;
    m_Position = position;
    m_Rendered = true;

    if (fireCallbacks && forward) {
        Invoke(m_OnUpdate);
        if (!m_Active)
            return;
    }
    if (position >= full) {
        if (m_Complete)
            return;
        m_Complete = true;
        if (fireCallbacks)
            Invoke(m_OnComplete);
        // OnComplete may have killed or restarted the tween, so both flags are read again. A tween
        // inside a sequence is left to that sequence.
        if (m_Active && m_Complete && m_AutoKill && !m_InSequence)
            Kill();
    } else {
        m_Complete = false;
        if (m_Loops < 0 && m_Duration > 0) {
            // Keep an endless tween's clock small (and its loop parity) so that float steps stay exact.
            float const period = m_LoopType == LoopType::Yoyo ? 2 * m_Duration : m_Duration;
            // With a period of 2, position 128.5 is 64 periods and shrinks by 126 to 2.5. One
            // period is kept because at exactly 0 Locate would show a loop's start instead of the
            // end just reached.
            float const periods = std::floor(m_Position / period);
            if (periods >= 64)
                m_Position -= (periods - 1) * period;
        }
    }
}

void Tween::Advance(float deltaTime)
{
    float step = deltaTime * m_TimeScale;
    if (m_DelayLeft > 0) {
        m_DelayLeft -= step;
        if (m_DelayLeft > 0)
            return;
        // Time beyond the delay is not lost: with 0.1 s left and a step of 0.25 s, 0.15 s is
        // played at once.
        step = -m_DelayLeft;
        m_DelayLeft = 0;
    }
    RenderTo((m_Rendered ? m_Position : 0) + step, true);
}

void Tween::ReleaseCallbacks()
{
    m_OnStart.reset();
    m_OnUpdate.reset();
    m_OnComplete.reset();
}

}
