#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The one way back to the main thread: worker threads post work here; the runtime drains it once per frame.
class MainThreadDispatcher {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before the call; work posted while draining waits for the next drain.
    void Drain();
    bool IsEmpty() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Queue;
};

}
