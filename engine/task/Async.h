#pragma once

#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/Routine.h"
#include "engine/task/RoutineScheduler.h"
#include "engine/task/ThreadPool.h"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace engine {

namespace detail {

template<typename R>
struct AsyncResult {
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value {};
    std::exception_ptr error;
};

inline void ResumeOnMainThread(std::weak_ptr<RoutineControl> weak)
{
    Runtime::Current().Dispatcher().Post([weak = std::move(weak)] {
        if (auto control = weak.lock(); control && Runtime::HasCurrent())
            Runtime::Current().Routines().ResumeExternal(control);
    });
}

}

// Runs work on the thread pool and continues the routine on the main thread with its result; when the
// routine's owner dies meanwhile, the result is dropped and the routine ends. Await it by name (see
// Routine.h): auto work = RunOnThreadPool(...); auto result = co_await work;
template<typename F>
class ThreadPoolAwaiter {
public:
    using Result = std::invoke_result_t<F>;

    explicit ThreadPoolAwaiter(F work)
        : m_Work(std::move(work))
        , m_State(std::make_shared<detail::AsyncResult<Result>>())
    {
    }

    struct Awaiter {
        ThreadPoolAwaiter* work;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle handle) const { work->Submit(handle); }
        Result await_resume() const { return work->TakeResult(); }
    };
    Awaiter operator co_await() & { return { this }; }
    Awaiter operator co_await() && = delete; // name it first

private:
    void Submit(Routine::Handle handle)
    {
        RoutineControl& control = *handle.promise().control;
        control.wait = { RoutineWait::Kind::External, 0, 0, {} };
        std::weak_ptr<RoutineControl> weak = control.weak_from_this();
        Runtime::Current().Pool().Submit([work = std::move(m_Work), state = m_State, weak]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                    state->value = true;
                } else {
                    state->value.emplace(work());
                }
            } catch (...) {
                state->error = std::current_exception();
            }
            detail::ResumeOnMainThread(weak);
        });
    }

    Result TakeResult()
    {
        if (m_State->error)
            std::rethrow_exception(m_State->error);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*m_State->value);
    }

    F m_Work;
    std::shared_ptr<detail::AsyncResult<Result>> m_State;
};

template<typename F>
ThreadPoolAwaiter<F> RunOnThreadPool(F work)
{
    return ThreadPoolAwaiter<F>(std::move(work));
}

// A one-shot signal that a routine can await, completed from a callback on the main thread (or from any
// thread through the dispatcher). Awaiting a signal that already fired continues at once.
class Signal {
public:
    Signal()
        : m_State(std::make_shared<State>())
    {
    }

    void Fire()
    {
        if (m_State->fired)
            return;
        m_State->fired = true;
        if (auto control = m_State->waiter.lock(); control && Runtime::HasCurrent())
            Runtime::Current().Routines().ResumeExternal(control);
    }
    bool HasFired() const { return m_State->fired; }

    struct Awaiter {
        Signal* signal;
        bool await_ready() const noexcept { return signal->m_State->fired; }
        void await_suspend(Routine::Handle handle) const
        {
            RoutineControl& control = *handle.promise().control;
            control.wait = { RoutineWait::Kind::External, 0, 0, {} };
            signal->m_State->waiter = control.weak_from_this();
        }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() & { return { this }; }
    Awaiter operator co_await() && = delete; // name it first

private:
    struct State {
        bool fired { false };
        std::weak_ptr<RoutineControl> waiter;
    };
    std::shared_ptr<State> m_State;
};

}
