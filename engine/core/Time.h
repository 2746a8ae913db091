#pragma once

#include <cstdint>

namespace engine {

// The clocks of the current frame. Read through the static accessors; the runtime advances them.
struct TimeState {
    float deltaTime { 0 };
    float unscaledDeltaTime { 0 };
    float timeScale { 1 };
    double time { 0 };                 // scaled seconds since start
    double unscaledTime { 0 };         // frame seconds since start, ignoring the time scale
    double realtimeSinceStartup { 0 }; // wall-clock seconds since start, also while no frames run
    std::int64_t frameCount { 0 };
    int targetFrameRate { 60 };
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double TimeSinceStart();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static std::int64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}
