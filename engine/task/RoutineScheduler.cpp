/*
 * Owns the started routines and decides when each may go on. Start runs a routine to its first
 * wait; after that the two passes and ResumeExternal check the recorded wait and call Step, which
 * resumes the current frame. Finish is where frames are destroyed, and it leaves a running one
 * alone until Step regains control. Finished entries stay in the list until the sweep at the end
 * of a pass.
 */
#include "engine/task/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

RoutineScheduler::RoutineScheduler(Runtime& runtime)
    : m_Runtime(runtime)
{
}

RoutineScheduler::~RoutineScheduler()
{
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
    if (!routine.IsValid())
        return {};
    auto control = std::make_shared<RoutineControl>();
    control->top = routine.Release();
    control->current = control->top;
    // Must be set before the first step, since awaitables find the wait record through the
    // promise.
    control->top.promise().control = control.get();
    if (owner) {
        control->owner = owner->Life();
        control->owned = true;
    }
    m_Routines.push_back(control);
    RoutineHandle handle(control);
    Step(control);
    return handle;
}

bool RoutineScheduler::IsReady(RoutineControl& control) const
{
    TimeState const& clock = m_Runtime.Clock();
    switch (control.wait.kind) {
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::Frames:
        return clock.frameCount >= control.wait.untilFrame;
    case RoutineWait::Kind::ScaledSeconds:
        return clock.time >= control.wait.untilTime;
    case RoutineWait::Kind::RealSeconds:
        return clock.realtimeSinceStartup >= control.wait.untilTime;
    case RoutineWait::Kind::Condition:
        return !control.wait.condition || control.wait.condition();
    // These two are never ready in the update pass: RunPass(true) picks up the first and
    // ResumeExternal the second.
    case RoutineWait::Kind::EndOfFrame:
    case RoutineWait::Kind::External:
        return false;
    }
    return false;
}

void RoutineScheduler::Step(std::shared_ptr<RoutineControl> const& control)
{
    // Resuming a coroutine that is already running is undefined, so a re-entrant call does
    // nothing.
    if (control->done || control->stopped || control->running) {
        if (!control->running)
            Finish(*control);
        return;
    }
    // Cleared before resuming, because the routine writes its next wait during resume(); clearing
    // afterwards would lose it.
    control->wait = {};
    control->running = true;
    control->current.resume();
    control->running = false;
    // A routine that stopped itself was only marked while running; its frame can be destroyed now.
    if (control->done || control->stopped)
        Finish(*control);
}

void RoutineScheduler::Finish(RoutineControl& control)
{
    control.done = true;
    control.stopped = true;
    // What the last wait held (a condition and its captures) goes now, not when the list is next swept.
    control.wait = {};
    if (control.top && !control.running) {
        // Destroying the outermost frame destroys the nested steps it is awaiting.
        auto top = std::exchange(control.top, {});
        control.current = {};
        top.destroy();
    }
}

void RoutineScheduler::RunPass(bool endOfFrame)
{
    // Routines started during this pass have already had their first step in Start, so they are
    // left for the next one. The second bound covers a list that shrinks meanwhile, as when a
    // routine calls StopAll.
    std::size_t const count = m_Routines.size();
    for (std::size_t i = 0; i < count && i < m_Routines.size(); ++i) {
        // A copy, not a reference: a Start inside Step may reallocate the vector.
        std::shared_ptr<RoutineControl> control = m_Routines[i];
        if (control->done || control->stopped) {
            Finish(*control);
            continue;
        }
        if (control->owned && !(control->owner && control->owner->object)) {
            Finish(*control);
            continue;
        }
        bool const ready = endOfFrame ? control->wait.kind == RoutineWait::Kind::EndOfFrame : IsReady(*control);
        if (ready)
            Step(control);
    }
    std::erase_if(m_Routines, [](auto const& c) { return c->done && !c->running; });
}

void RoutineScheduler::RunUpdatePass()
{
    RunPass(false);
}

void RoutineScheduler::RunEndOfFramePass()
{
    RunPass(true);
}

void RoutineScheduler::ResumeExternal(std::shared_ptr<RoutineControl> const& control)
{
    // Finish resets the wait, so a completion that arrives after the routine ended is ignored
    // here.
    if (control->wait.kind != RoutineWait::Kind::External)
        return;
    if (control->owned && !(control->owner && control->owner->object)) {
        Finish(*control);
        return;
    }
    Step(control);
}

void RoutineScheduler::Stop(RoutineControl& control)
{
    control.stopped = true;
    if (!control.running)
        Finish(control);
}

void RoutineScheduler::StopAll()
{
    // The list is moved out first, since destroying frames runs destructors that may call back
    // into the scheduler.
    auto routines = std::move(m_Routines);
    m_Routines.clear();
    for (auto const& control : routines)
        Stop(*control);
}

std::size_t RoutineScheduler::ActiveCount() const
{
    return static_cast<std::size_t>(std::count_if(m_Routines.begin(), m_Routines.end(),
        [](auto const& c) { return !c->done && !c->stopped; }));
}

}
