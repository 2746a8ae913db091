#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, Frames, ScaledSeconds, RealSeconds, Condition, EndOfFrame, External };
    Kind kind { Kind::None };
    std::int64_t untilFrame { 0 };
    double untilTime { 0 };
    std::function<bool()> condition; // resume when it answers true
};

struct RoutineControl;

// A frame-stepped routine: a C++20 coroutine that waits with co_await on the awaitables below. It is started
// on an owner (Component::StartRoutine) or unowned (RoutineScheduler::Start), runs synchronously up to its
// first wait, and dies with its owner. Another routine awaited with co_await runs as a nested step: it
// starts at once and the outer routine continues when it ends.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() const noexcept { }
    };

    struct promise_type {
        RoutineControl* control { nullptr };
        Handle continuation {};

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : m_Handle(std::exchange(other.m_Handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_Handle); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept { }
    };
    NestedAwaiter operator co_await() & noexcept { return { m_Handle }; }
    NestedAwaiter operator co_await() && noexcept { return { m_Handle }; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle)
        : m_Handle(handle)
    {
    }
    Handle Release() { return std::exchange(m_Handle, {}); }
    void Reset()
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = {};
    }

    Handle m_Handle {};
};

// Scheduler-side state of one started routine (the outermost coroutine and the step currently running).
struct RoutineControl : std::enable_shared_from_this<RoutineControl> {
    Routine::Handle top {};
    Routine::Handle current {};
    RoutineWait wait;
    std::shared_ptr<LifeBlock> owner; // null for an unowned routine
    bool owned { false };
    bool running { false };
    bool done { false };
    bool stopped { false };

    ~RoutineControl()
    {
        if (top)
            top.destroy();
    }
};

// Weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineControl> const& control)
        : m_Control(control)
    {
    }

    bool IsRunning() const
    {
        auto control = m_Control.lock();
        return control && !control->done && !control->stopped;
    }
    void Stop() const;
    std::shared_ptr<RoutineControl> Control() const { return m_Control.lock(); }

private:
    std::weak_ptr<RoutineControl> m_Control;
};

// ---- awaitables ----

namespace detail {
inline RoutineControl& ControlOf(Routine::Handle handle) { return *handle.promise().control; }
}

// Resumes on the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept { }
};

struct WaitFrames {
    int frames { 1 };
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept { }
};

// Scaled time: stretches with the time scale and stands still while it is 0.
struct WaitSeconds {
    float seconds { 0 };
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept { }
};

struct WaitSecondsRealtime {
    float seconds { 0 };
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept { }
};

// Awaitables that own something (a condition, a result, a shared state) can only be awaited by name:
//
//     engine::WaitUntil splashOver { [title] { return title->IsFinishSplash(); } };
//     co_await splashOver;
//
// g++ 12 destroys the temporaries of a co_await expression a second time when the routine is stopped while
// suspended there, so nothing that owns memory may be a temporary of that expression; a named awaiter lives
// in the frame and is destroyed once. The same holds for the arguments of a nested routine: pass it
// nothing temporary that owns memory (a string or a capturing lambda made in place).

// Continues at once when the condition already holds, else on the first routine pass where it does.
struct WaitUntil {
    std::function<bool()> condition;

    struct Awaiter {
        WaitUntil const* wait;
        bool await_ready() const { return wait->condition(); }
        void await_suspend(Routine::Handle handle) const;
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() const& { return { this }; }
    Awaiter operator co_await() const&& = delete; // name it first
};

struct WaitWhile {
    std::function<bool()> condition;

    struct Awaiter {
        WaitWhile const* wait;
        bool await_ready() const { return !wait->condition(); }
        void await_suspend(Routine::Handle handle) const;
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() const& { return { this }; }
    Awaiter operator co_await() const&& = delete; // name it first
};

// Resumes after the frame has been drawn, before deferred destroys.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept { }
};

}
