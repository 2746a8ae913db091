/*
 * Reads and writes the TimeState of the current runtime, so the values belong to that runtime and
 * not to the process.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

static TimeState& Clock() { return Runtime::Current().Clock(); }

float Time::DeltaTime() { return Clock().deltaTime; }
float Time::UnscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::TimeScale() { return Clock().timeScale; }
// A negative scale is stored as 0: scaled time can stand still but not be set to run backwards.
void Time::SetTimeScale(float scale) { Clock().timeScale = std::max(0.f, scale); }
double Time::TimeSinceStart() { return Clock().time; }
double Time::UnscaledTime() { return Clock().unscaledTime; }
double Time::RealtimeSinceStartup() { return Clock().realtimeSinceStartup; }
std::int64_t Time::FrameCount() { return Clock().frameCount; }
int Time::TargetFrameRate() { return Clock().targetFrameRate; }
// A rate of 0 or below is stored as 1.
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = std::max(1, fps); }

}
