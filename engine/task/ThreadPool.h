#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small fixed pool for work that must not stall a frame (encryption, decoding). Jobs already queued are
// finished before the pool is destroyed.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads = 0);
    ~ThreadPool();

    ThreadPool(ThreadPool const&) = delete;
    ThreadPool& operator=(ThreadPool const&) = delete;

    void Submit(std::function<void()> job);
    // Blocks until every queued and running job is done.
    void WaitIdle();
    std::size_t ThreadCount() const { return m_Threads.size(); }

private:
    void Work();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Jobs;
    std::size_t m_Running { 0 };
    bool m_Stopping { false };
    std::vector<std::thread> m_Threads;
};

}
