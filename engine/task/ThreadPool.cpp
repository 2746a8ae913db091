/*
 * Worker threads take jobs in submission order from one queue guarded by a mutex, and run them
 * outside the lock. A job counts in m_Running from the moment it leaves the queue, which lets
 * WaitIdle tell an empty queue from finished work.
 */
#include "engine/task/ThreadPool.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

ThreadPool::ThreadPool(std::size_t threads)
{
    // Zero means choose: half the hardware threads, held between 2 and 4, so 6 gives 3, 16 gives 4
    // and an unknown count (0) gives 2.
    if (threads == 0)
        threads = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 2, 4);
    m_Threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_Threads.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::scoped_lock lock(m_Mutex);
        // Set under the lock, so a worker about to sleep cannot miss the wake-up.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (auto& thread : m_Threads)
        thread.join();
}

void ThreadPool::Submit(std::function<void()> job)
{
    {
        std::scoped_lock lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void ThreadPool::WaitIdle()
{
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Jobs.empty() && m_Running == 0; });
}

void ThreadPool::Work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            // An empty queue gets past the wait only when stopping, so queued jobs are run before
            // a worker leaves.
            if (m_Jobs.empty())
                return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            ++m_Running;
        }
        // An exception escaping a thread's function would terminate the process.
        try {
            job();
        } catch (std::exception const& e) {
            Log::Error("A thread-pool job failed: ", e.what());
        } catch (...) {
            Log::Error("A thread-pool job failed");
        }
        {
            std::scoped_lock lock(m_Mutex);
            --m_Running;
        }
        m_Idle.notify_all();
    }
}

}
