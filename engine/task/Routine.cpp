/*
 * Moves control between a routine and its nested steps, and records what a suspended routine waits
 * for. Awaiting another routine transfers straight into the child, and the child's end transfers
 * straight back to its parent. The frames of one routine share a RoutineControl, whose current
 * member names the frame to resume next. The timed and conditional awaitables only fill in its
 * wait; the scheduler reads that and does the resuming.
 */
#include "engine/task/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) noexcept
{
    RoutineControl* control = handle.promise().control;
    Handle parent = handle.promise().continuation;
    // When the routine was stopped, by an error or by Stop, the parent is not resumed. It stays
    // suspended until the scheduler destroys the outermost frame.
    if (parent && control && !control->stopped) {
        control->current = parent;
        return parent;
    }
    if (control)
        control->done = true;
    // Resuming the no-op coroutine hands control back to whoever called resume().
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    try {
        // Rethrowing the exception in flight lets the handlers below tell its type.
        throw;
    } catch (std::exception const& e) {
        Log::Error("A routine ended with an error: ", e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown error");
    }
    // The whole routine ends here; the steps that awaited this one do not go on.
    if (control)
        control->stopped = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept
{
    RoutineControl* control = parent.promise().control;
    child.promise().control = control;
    child.promise().continuation = parent;
    // From now on the scheduler must resume the child; resuming the parent would skip the rest of
    // the nested step.
    if (control)
        control->current = child;
    return child;
}

void RoutineHandle::Stop() const
{
    if (auto control = m_Control.lock(); control && Runtime::HasCurrent())
        Runtime::Current().Routines().Stop(*control);
}

namespace {

TimeState const& Clock() { return Runtime::Current().Clock(); }

void SetWait(Routine::Handle handle, RoutineWait wait)
{
    if (RoutineControl* control = handle.promise().control)
        control->wait = std::move(wait);
}

}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept
{
    // A routine that suspends in frame 10 gets untilFrame 11, so the same frame's pass cannot
    // resume it again.
    SetWait(handle, { RoutineWait::Kind::Frames, Clock().frameCount + 1, 0, {} });
}

void WaitFrames::await_suspend(Routine::Handle handle) const noexcept
{
    SetWait(handle, { RoutineWait::Kind::Frames, Clock().frameCount + frames, 0, {} });
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept
{
    SetWait(handle, { RoutineWait::Kind::ScaledSeconds, 0, Clock().time + seconds, {} });
}

void WaitSecondsRealtime::await_suspend(Routine::Handle handle) const noexcept
{
    SetWait(handle, { RoutineWait::Kind::RealSeconds, 0, Clock().realtimeSinceStartup + seconds, {} });
}

void WaitUntil::Awaiter::await_suspend(Routine::Handle handle) const
{
    SetWait(handle, { RoutineWait::Kind::Condition, 0, 0, wait->condition });
}

void WaitWhile::Awaiter::await_suspend(Routine::Handle handle) const
{
    // The scheduler resumes when a condition answers true, so the predicate is copied and
    // inverted.
    SetWait(handle, { RoutineWait::Kind::Condition, 0, 0, [c = wait->condition] { return !c(); } });
}

void EndOfFrame::await_suspend(Routine::Handle handle) const noexcept
{
    SetWait(handle, { RoutineWait::Kind::EndOfFrame, 0, 0, {} });
}

}
