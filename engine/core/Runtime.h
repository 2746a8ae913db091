#pragma once

#include "engine/core/Input.h"
#include "engine/core/RuntimeLocals.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <memory>

namespace engine {

class Scene;
class RoutineScheduler;
class MainThreadDispatcher;
class ThreadPool;
class Resources;
class ComponentRegistry;
class Platform;
class AudioSystem;

struct RuntimeOptions {
    // Folder of the app's resources (screen templates, settings, text tables).
    std::filesystem::path resourceRoot;
    std::size_t workerThreads { 0 };
};

// One running game: the scene, its clocks and input, the routine scheduler, the main-thread dispatcher,
// the thread pool, resources and the component registry. Exactly one exists at a time; engine code reaches
// it through Current().
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();

    Runtime(Runtime const&) = delete;
    Runtime& operator=(Runtime const&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *m_Scene; }
    RoutineScheduler& Routines() { return *m_Routines; }
    MainThreadDispatcher& Dispatcher() { return *m_Dispatcher; }
    ThreadPool& Pool() { return *m_Pool; }
    Resources& GetResources() { return *m_Resources; }
    ComponentRegistry& Registry() { return *m_Registry; }
    AudioSystem& Audio() { return *m_Audio; }
    RuntimeLocals& Locals() { return m_Locals; }
    TimeState& Clock() { return m_Time; }
    InputState const& CurrentInput() const { return m_Input; }

    void SetPlatform(Platform* platform) { m_Platform = platform; }
    Platform* GetPlatform() const { return m_Platform; }

    // One frame: latch input and events, drain the dispatcher, Start, Update, routines, LateUpdate, draw,
    // end-of-frame routines, deferred destroys.
    void Tick(double frameSeconds);

    // Runs frames on the platform until a quit is requested; returns the process exit code.
    int Run();

    void SendFocus(bool hasFocus);
    void SendQuit();

    bool IsFocused() const { return m_Focused; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    void RequestQuit() { m_QuitRequested = true; }

    // Real time that passes without frames (the app in the background).
    void AdvanceRealTime(double seconds) { m_RealTimeOffset += seconds; }

private:
    void ApplyPlatformEvents();

    RuntimeLocals m_Locals;
    TimeState m_Time;
    InputState m_Input;
    std::unique_ptr<MainThreadDispatcher> m_Dispatcher;
    std::unique_ptr<ThreadPool> m_Pool;
    std::unique_ptr<Resources> m_Resources;
    std::unique_ptr<ComponentRegistry> m_Registry;
    std::unique_ptr<AudioSystem> m_Audio;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<Scene> m_Scene;
    Platform* m_Platform { nullptr };
    double m_RealTimeOffset { 0 };
    double m_PlatformStart { 0 };
    bool m_Focused { true };
    bool m_QuitRequested { false };
    bool m_QuitSent { false };
};

}
