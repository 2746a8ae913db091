#pragma once

#include "engine/task/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Runtime;
class Component;

// Runs the started routines: the update pass (frames, seconds, conditions) after Update, the end-of-frame
// pass after drawing, and external completions (thread-pool work) as they are handed to the main thread.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime);
    ~RoutineScheduler();

    RoutineScheduler(RoutineScheduler const&) = delete;
    RoutineScheduler& operator=(RoutineScheduler const&) = delete;

    // Starts a routine, owned by a component (it dies with it) or unowned (null), and runs its first step.
    RoutineHandle Start(Routine routine, Component* owner = nullptr);

    void RunUpdatePass();
    void RunEndOfFramePass();
    void ResumeExternal(std::shared_ptr<RoutineControl> const& control);
    void Stop(RoutineControl& control);
    void StopAll();

    std::size_t ActiveCount() const;

private:
    void Step(std::shared_ptr<RoutineControl> const& control);
    bool IsReady(RoutineControl& control) const;
    void Finish(RoutineControl& control);
    void RunPass(bool endOfFrame);

    Runtime& m_Runtime;
    std::vector<std::shared_ptr<RoutineControl>> m_Routines;
};

}
