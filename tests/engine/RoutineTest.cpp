/*
 * Runs engine coroutines frame by frame and checks when they resume, on which thread, and what
 * ends them. A test builds a TestRuntime, puts a Host component on a scene object and starts a
 * routine on it; Step then advances frames, and the bodies report back through references to the
 * test's own locals. A routine runs up to its first wait inside StartRoutine, so many checks come
 * before the first Step. EndRoutine gathers the ways to end a routine from outside, and the owner
 * test and the release test at the end loop over it.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/Time.h"
#include "engine/task/Async.h"
#include "engine/task/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestRuntime;

// Adds nothing to Component; a routine is started on a component, and this is the plainest one
// that can own it.
struct Host : engine::Component {
};

engine::Routine Steps(std::vector<std::string>& log)
{
    log.push_back("first");
    co_await engine::NextFrame {};
    log.push_back("second");
    // Reached in the first Step, this wait lets the second one pass and resumes in the third.
    co_await engine::WaitFrames { 2 };
    log.push_back("third");
}

TEST(Routine, FirstStepRunsAtOnceThenOneStepPerWait)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> log;
    auto handle = host.StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string> { "first" }));
    t.Step();
    EXPECT_EQ(log.size(), 2u);
    // The first of the two frames WaitFrames asks for, so the log must not grow here.
    t.Step();
    EXPECT_EQ(log.size(), 2u);
    t.Step();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(handle.IsRunning());
}

// Writes the engine time at which the wait ended. Callers preset resumedAt to a negative number,
// so a value of zero or more doubles as the sign that the routine has resumed.
engine::Routine WaitFor(float seconds, bool realtime, double& resumedAt)
{
    if (realtime)
        co_await engine::WaitSecondsRealtime { seconds };
    else
        co_await engine::WaitSeconds { seconds };
    resumedAt = engine::Time::TimeSinceStart();
}

TEST(Routine, ScaledWaitsStretchWithTheTimeScaleRealTimeWaitsDoNot)
{
    struct Case {
        float timeScale;
        bool realtime;
        int framesUntilResume; // at 60 frames a second, for a 0.5 s wait
    };
    // At 60 frames a second 0.5 s is 30 frames. At scale 0.5 a frame adds only 1/120 s of scaled
    // time, so the same wait takes 60 frames, while the real-time wait ignores the scale and stays
    // at 30.
    for (Case const c : { Case { 1, false, 30 }, Case { 0.5f, false, 60 }, Case { 0.5f, true, 30 } }) {
        TestRuntime t;
        auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
        engine::Time::SetTimeScale(c.timeScale);
        double resumedAt = -1;
        host.StartRoutine(WaitFor(0.5f, c.realtime, resumedAt));
        int frames = 0;
        // The cap keeps a wait that never ends from hanging the test; it would then fail below
        // with 200 frames.
        while (resumedAt < 0 && frames < 200) {
            t.Step();
            ++frames;
        }
        // One frame of tolerance, because summed frame times may cross the half second slightly
        // early or late.
        EXPECT_NEAR(frames, c.framesUntilResume, 1) << "scale " << c.timeScale << (c.realtime ? " realtime" : "");
    }
}

TEST(Routine, WaitUntilPassesAtOnceWhenTheConditionAlreadyHolds)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    bool ready = true;
    int stage = 0;
    // The state comes in as parameters, which a coroutine keeps in its own frame, and not as
    // captures, which stay in the closure object.
    auto body = [](bool& r, int& s) -> engine::Routine {
        engine::WaitUntil const becomesTrue { [&r] { return r; } };
        // The condition holds already, so the routine does not suspend and stage is 1 before
        // StartRoutine returns.
        co_await becomesTrue;
        s = 1;
        engine::WaitWhile const stillReady { [&r] { return r; } };
        co_await stillReady;
        s = 2;
    };
    host.StartRoutine(body(ready, stage));
    EXPECT_EQ(stage, 1);
    // Three frames with ready still true: WaitWhile has to hold through them, and only the change
    // below lets it go.
    t.Step(3);
    EXPECT_EQ(stage, 1);
    ready = false;
    t.Step();
    EXPECT_EQ(stage, 2);
}

TEST(Routine, NestedRoutineRunsInPlaceAndTheOuterOneContinuesAfterIt)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>& l) -> engine::Routine {
        l.push_back("inner start");
        co_await engine::NextFrame {};
        l.push_back("inner end");
    };
    // The coroutine reads inner through the closure it was called on, so outer has to live until
    // the routine is done; as a local of the test it does.
    auto outer = [inner](std::vector<std::string>& l) -> engine::Routine {
        l.push_back("outer start");
        co_await inner(l);
        l.push_back("outer end");
    };
    host.StartRoutine(outer(log));
    EXPECT_EQ(log, (std::vector<std::string> { "outer start", "inner start" }));
    // A single frame finishes the inner routine and carries on with the outer one; returning from
    // a nested routine costs no extra frame.
    t.Step();
    EXPECT_EQ(log, (std::vector<std::string> { "outer start", "inner start", "inner end", "outer end" }));
}

TEST(Routine, EndOfFrameResumesAfterLateUpdateInTheSameFrame)
{
    struct Late : engine::Component {
        std::vector<std::string>* log;
        // Uses log without a null check, so the pointer must be set before the first Step.
        void LateUpdate() override { log->push_back("late"); }
    };
    TestRuntime t;
    std::vector<std::string> log;
    auto& object = t.Scene().CreateObject("Host");
    auto& host = object.AddComponent<Host>();
    object.AddComponent<Late>().log = &log;
    auto body = [](std::vector<std::string>& l) -> engine::Routine {
        // Moves the body out of StartRoutine and into a frame's update pass, so that the
        // EndOfFrame wait is reached while that frame's LateUpdate is still to come.
        co_await engine::NextFrame {};
        l.push_back("update pass");
        co_await engine::EndOfFrame {};
        l.push_back("end of frame");
    };
    host.StartRoutine(body(log));
    t.Step();
    EXPECT_EQ(log, (std::vector<std::string> { "update pass", "late", "end of frame" }));
}

// Has no way out of its own, so only an ending from outside stops it. The count is 1 after the
// start and grows by one for each frame it is resumed.
engine::Routine Forever(int& ticks)
{
    for (;;) {
        ++ticks;
        co_await engine::NextFrame {};
    }
}

// The ways a running routine is ended from outside.
enum class How { Destroy, DestroyImmediate, Deactivate, Stop, RuntimeEnds };

// Applies one way of ending to the routine behind handle, which must belong to a component on
// owner. RuntimeEnds does nothing here: the caller brings it about by letting its TestRuntime go
// out of scope.
void EndRoutine(How how, TestRuntime& t, engine::SceneObject& owner, engine::RoutineHandle const& handle)
{
    switch (how) {
    case How::Destroy:
        t.Scene().Destroy(owner);
        break;
    case How::DestroyImmediate:
        t.Scene().DestroyImmediate(owner);
        break;
    case How::Deactivate:
        owner.SetActive(false);
        break;
    case How::Stop:
        handle.Stop();
        break;
    case How::RuntimeEnds:
        break;
    }
}

TEST(Routine, StopsWithItsOwner)
{
    // RuntimeEnds is not in this list because the checks below still need a living runtime.
    for (How how : { How::Destroy, How::DestroyImmediate, How::Deactivate, How::Stop }) {
        TestRuntime t;
        auto& object = t.Scene().CreateObject("Host");
        auto& host = object.AddComponent<Host>();
        int ticks = 0;
        auto handle = host.StartRoutine(Forever(ticks));
        t.Step(2);
        int const before = ticks;
        EndRoutine(how, t, object, handle);
        t.Step(3);
        // Two steps bring ticks to 3, so 3 or 4 passes: an ending may let one more tick through,
        // but three frames later the count must not have moved further.
        EXPECT_LE(ticks, before + 1) << static_cast<int>(how);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(t.Runtime().Routines().ActiveCount(), 0u);
    }
}

TEST(Routine, CannotStartOnAnInactiveObject)
{
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Host");
    auto& host = object.AddComponent<Host>();
    object.SetActive(false);
    int ticks = 0;
    auto handle = host.StartRoutine(Forever(ticks));
    // Zero means that not even the part before the first wait ran, which StartRoutine otherwise
    // runs at once.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, AnErrorEndsTheWholeRoutineAndIsLogged)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> log;
    auto failing = []() -> engine::Routine {
        // Waiting first makes the throw happen during a Step, on resumption, and not inside
        // StartRoutine.
        co_await engine::NextFrame {};
        throw std::runtime_error("broken step");
    };
    auto outer = [failing](std::vector<std::string>& l) -> engine::Routine {
        // The inner exception comes out of this co_await. Nothing here catches it, so the outer
        // routine ends too and the line below is not reached.
        co_await failing();
        l.push_back("must not continue");
    };
    auto handle = host.StartRoutine(outer(log));
    t.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(handle.IsRunning());
    // Has to be a fatal check, since back() on an empty list is undefined.
    ASSERT_FALSE(t.Problems().empty());
    EXPECT_NE(t.Problems().back().find("broken step"), std::string::npos);
}

TEST(Routine, ThreadPoolWorkContinuesOnTheMainThread)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    std::thread::id const mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id continuedOn;
    int result = 0;
    // Captures by reference, so both this closure and the locals must outlive the routine; the
    // loop below waits for the result before the test goes on.
    auto body = [&]() -> engine::Routine {
        auto work = engine::RunOnThreadPool([&] {
            workThread = std::this_thread::get_id();
            return 6 * 7;
        });
        result = co_await work;
        continuedOn = std::this_thread::get_id();
    };
    host.StartRoutine(body());
    // WaitIdle lets the pool finish the work and Step gives the main thread a frame to pick up the
    // result. Zero serves as "not yet", which works because the real result is 42.
    for (int i = 0; i < 600 && result == 0; ++i) {
        t.Runtime().Pool().WaitIdle();
        t.Step();
    }
    EXPECT_EQ(result, 42);
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(continuedOn, mainThread);
}

TEST(Routine, ThreadPoolResultIsDroppedWhenTheOwnerDied)
{
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Host");
    auto& host = object.AddComponent<Host>();
    bool continued = false;
    auto body = [&]() -> engine::Routine {
        auto work = engine::RunOnThreadPool([] { return 1; });
        co_await work;
        continued = true;
    };
    host.StartRoutine(body());
    // The owner goes before any frame has run, whether or not the work is finished by then.
    // WaitIdle then makes sure a result exists, so the two steps would have something to deliver.
    t.Scene().DestroyImmediate(object);
    t.Runtime().Pool().WaitIdle();
    t.Step(2);
    EXPECT_FALSE(continued);
}

TEST(Routine, SignalContinuesAWaitingRoutine)
{
    TestRuntime t;
    auto& host = t.Scene().CreateObject("Host").AddComponent<Host>();
    engine::Signal signal;
    bool done = false;
    auto body = [&]() -> engine::Routine {
        co_await signal;
        done = true;
    };
    host.StartRoutine(body());
    t.Step(2);
    EXPECT_FALSE(done);
    // Resumes the routine inside the call: done is checked right after, with no Step in between.
    signal.Fire();
    EXPECT_TRUE(done);
}

}

namespace {

// Suspends for good as long as the token holds a number of zero or more; the test uses 1.
engine::Routine WaitWithCaptures(std::shared_ptr<int> token, std::string label)
{
    // The predicate copies both values, so the suspended frame holds the token twice, once as
    // parameter and once as capture.
    engine::WaitUntil const never { [token, label] { return *token < 0; } };
    co_await never;
}

engine::Routine OuterWithTemporaries(std::shared_ptr<int> token)
{
    // Forty characters do not fit the small-string buffers of the common standard libraries, so
    // the label owns heap memory that a missed or doubled release would really affect.
    std::string label(40, 'x');
    co_await WaitWithCaptures(token, label);
}

TEST(Routine, StoppingInTheMiddleOfAWaitReleasesWhatItHoldsOnce)
{
    // Stopped while suspended, a routine frees its frame: captures, arguments and nested steps exactly once.
    for (How how : { How::DestroyImmediate, How::Deactivate, How::Stop, How::RuntimeEnds }) {
        // Its use count tells how many copies the suspended frames still hold; one means only this
        // pointer is left.
        auto token = std::make_shared<int>(1);
        {
            TestRuntime t;
            auto& object = t.Scene().CreateObject("Host");
            auto& host = object.AddComponent<Host>();
            auto handle = host.StartRoutine(OuterWithTemporaries(token));
            t.Step(2);
            EXPECT_GT(token.use_count(), 1);
            EndRoutine(how, t, object, handle);
            if (how != How::RuntimeEnds) {
                // Read straight after EndRoutine without a Step, so these three endings must free
                // the frames within the call. For RuntimeEnds nothing has ended yet, and only the
                // check after the scope applies.
                EXPECT_EQ(token.use_count(), 1) << static_cast<int>(how);
                EXPECT_FALSE(handle.IsRunning());
            }
        }
        EXPECT_EQ(token.use_count(), 1) << static_cast<int>(how);
    }
}

}
