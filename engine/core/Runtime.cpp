/*
 * Owns the engine's services and drives its frames. Construction publishes the instance and builds
 * the services; Run then repeats Tick at the platform's pace until a quit is requested, and
 * broadcasts the quit. Each Tick latches input and advances the clock before any scene, routine or
 * tween code runs, so that code shares one view of the frame.
 */
#include "engine/core/Runtime.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/RoutineScheduler.h"
#include "engine/task/ThreadPool.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EngineComponents.h"

#include <cstdlib>
#include <stdexcept>

#ifndef CINESTORY_GENERATED_RESOURCE_DIR
#define CINESTORY_GENERATED_RESOURCE_DIR "generated-resources"
#endif
#ifndef CINESTORY_RESOURCE_DIR
#define CINESTORY_RESOURCE_DIR "resources"
#endif

namespace engine {

namespace {

Runtime* s_Current = nullptr;

// The environment variable wins over the built-in path when it is set and not empty; both apply
// only when the options name no root.
std::filesystem::path DefaultResourceRoot()
{
    if (char const* env = std::getenv("CINESTORY_RESOURCES"); env && *env)
        return env;
    return CINESTORY_RESOURCE_DIR;
}

}

Runtime::Runtime(RuntimeOptions options)
{
    if (s_Current)
        throw std::logic_error("only one engine runtime may exist at a time");
    // Published before the services are built, so their constructors can reach Current(), though
    // only services already created may be used through it.
    s_Current = this;
    m_Dispatcher = std::make_unique<MainThreadDispatcher>();
    m_Pool = std::make_unique<ThreadPool>(options.workerThreads);
    m_Resources = std::make_unique<Resources>(options.resourceRoot.empty() ? DefaultResourceRoot() : options.resourceRoot);
    // A missing generated folder is no error: the main root then serves alone.
    if (std::filesystem::path generated = CINESTORY_GENERATED_RESOURCE_DIR; std::filesystem::is_directory(generated))
        m_Resources->AddRoot(std::move(generated));
    m_Audio = std::make_unique<AudioSystem>();
    m_Registry = std::make_unique<ComponentRegistry>();
    RegisterEngineComponents(*m_Registry);
    m_Routines = std::make_unique<RoutineScheduler>(*this);
    m_Scene = std::make_unique<Scene>(*this);
}

Runtime::~Runtime()
{
    // Work still on the pool may post results; let it finish before anything it could reach goes away.
    m_Pool->WaitIdle();
    // The scene goes first, while the services its components may use still exist.
    m_Scene.reset();
    m_Audio.reset();
    m_Routines.reset();
    m_Pool.reset();
    m_Dispatcher.reset();
    m_Resources.reset();
    m_Registry.reset();
    // Cleared after the services, so their teardown can still call Current(). The locals are
    // destroyed later, when Current() already throws.
    s_Current = nullptr;
}

Runtime& Runtime::Current()
{
    if (!s_Current)
        throw std::logic_error("no engine runtime is running");
    return *s_Current;
}

bool Runtime::HasCurrent()
{
    return s_Current != nullptr;
}

void Runtime::ApplyPlatformEvents()
{
    // Edges and typed text last one frame and are cleared; the held flag and pointer position keep
    // their last values.
    if (!m_Platform) {
        m_Input.backKeyDown = false;
        m_Input.pointerDown = false;
        m_Input.pointerUp = false;
        m_Input.scrollDelta = 0;
        m_Input.typedText.clear();
        return;
    }
    PlatformEvents events = m_Platform->PollEvents();
    m_Input.backKeyDown = events.backKeyDown;
    m_Input.pointerDown = events.pointerDown;
    m_Input.pointerUp = events.pointerUp;
    m_Input.pointerHeld = events.pointerHeld;
    m_Input.pointerPosition = events.pointerPosition;
    m_Input.scrollDelta = events.scrollDelta;
    m_Input.typedText = std::move(events.typedText);
    if (events.focusChanges > 0) {
        // An odd number of transitions ends in the other state; an even one was a short blink out and back.
        if (events.focusChanges % 2 == 0 && events.hasFocus == m_Focused) {
            // SendFocus flips m_Focused, so the same expression sends both halves: while focused,
            // two changes send false, then true.
            SendFocus(!m_Focused);
            SendFocus(!m_Focused);
        } else if (events.hasFocus != m_Focused) {
            SendFocus(events.hasFocus);
        }
    }
    if (events.quitRequested)
        m_QuitRequested = true;
}

void Runtime::Tick(double frameSeconds)
{
    // Counted from the start of the frame: a routine that waits for the next frame from between frames
    // resumes in the coming one, one that waits from inside a frame resumes in the one after.
    ++m_Time.frameCount;
    ApplyPlatformEvents();

    m_Time.unscaledDeltaTime = static_cast<float>(frameSeconds);
    // Only the scaled clocks follow timeScale: a 0.02 second frame at scale 0.5 adds 0.01 to time
    // and 0.02 to unscaledTime.
    m_Time.deltaTime = static_cast<float>(frameSeconds * m_Time.timeScale);
    m_Time.time += frameSeconds * m_Time.timeScale;
    m_Time.unscaledTime += frameSeconds;
    if (m_Platform)
        m_Time.realtimeSinceStartup = m_Platform->Now() - m_PlatformStart + m_RealTimeOffset;
    else
        m_Time.realtimeSinceStartup = m_Time.unscaledTime + m_RealTimeOffset;

    // The headless sound clock moves with the frame, before anything this frame plays or asks for a time.
    m_Audio->Update(frameSeconds);
    // Work handed to the main thread runs before starts and updates, so this frame already sees
    // its effects.
    m_Dispatcher->Drain();
    m_Scene->RunStarts();
    m_Scene->RunUpdate();
    m_Routines->RunUpdatePass();
    // Tweens move after updates and routines but before LateUpdate, which therefore reads this
    // frame's tweened values.
    m_Locals.Get<TweenManager>().Update(m_Time.deltaTime, m_Time.unscaledDeltaTime);
    m_Scene->RunLateUpdate();
    if (m_Platform)
        m_Platform->Present(*this);
    m_Routines->RunEndOfFramePass();
    // Comes last, so objects queued for destruction stay in place through drawing and the
    // end-of-frame routines.
    m_Scene->ProcessDestroyQueue();
}

int Runtime::Run()
{
    if (!m_Platform) {
        Log::Error("The frame loop needs a platform");
        return 1;
    }
    m_PlatformStart = m_Platform->Now();
    // No frame has been measured yet, so the first gets its nominal length, about 0.0167 seconds
    // at 60. A rate of zero or less counts as 1, which avoids dividing by zero.
    double frame = 1.0 / std::max(1, m_Time.targetFrameRate);
    // A request made during a frame lets that frame finish; one made before Run skips the frames
    // but still sends the quit.
    while (!m_QuitRequested) {
        Tick(frame);
        frame = m_Platform->PaceFrame(m_Time.targetFrameRate);
    }
    SendQuit();
    return 0;
}

void Runtime::SendFocus(bool hasFocus)
{
    m_Focused = hasFocus;
    // Tick sends focus changes before it refreshes the clock, so real time is recomputed here for
    // the handlers, including any time added by AdvanceRealTime.
    if (m_Platform)
        m_Time.realtimeSinceStartup = m_Platform->Now() - m_PlatformStart + m_RealTimeOffset;
    else
        m_Time.realtimeSinceStartup = m_Time.unscaledTime + m_RealTimeOffset;
    m_Scene->BroadcastFocus(hasFocus);
}

void Runtime::SendQuit()
{
    if (m_QuitSent)
        return;
    // Set before the broadcast, so a handler that calls SendQuit again returns at once.
    m_QuitSent = true;
    m_Scene->BroadcastQuit();
}

}
