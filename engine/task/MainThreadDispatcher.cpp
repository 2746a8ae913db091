/*
 * Queues callbacks under a mutex and runs them in posting order on whichever thread calls Drain.
 */
#include "engine/task/MainThreadDispatcher.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> work)
{
    std::scoped_lock lock(m_Mutex);
    m_Queue.push_back(std::move(work));
}

void MainThreadDispatcher::Drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::scoped_lock lock(m_Mutex);
        // Taken under the lock but run outside it, so a callback can call Post without
        // deadlocking.
        batch.swap(m_Queue);
    }
    for (auto& work : batch)
        work();
}

bool MainThreadDispatcher::IsEmpty() const
{
    std::scoped_lock lock(m_Mutex);
    return m_Queue.empty();
}

}
