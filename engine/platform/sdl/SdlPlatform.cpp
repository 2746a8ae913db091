#include "engine/platform/sdl/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#if defined(__unix__) || defined(__APPLE__)
#include <time.h>
#endif

namespace engine {

namespace {

constexpr double kMAX_FRAME_SECONDS = 0.25;

// Sleeps until a moment on the monotonic clock, the given seconds from now. An absolute deadline does not
// drift by the time it takes to go to sleep, and the kernel wakes the thread within its timer slack (tens
// of microseconds), so nothing needs to spin for the last stretch.
void SleepFor(double seconds)
{
#if defined(__unix__) || defined(__APPLE__)
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    auto const whole = static_cast<time_t>(seconds);
    long nanoseconds = deadline.tv_nsec + static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    deadline.tv_sec += whole + nanoseconds / 1'000'000'000L;
    deadline.tv_nsec = nanoseconds % 1'000'000'000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) { }
#else
    SDL_Delay(static_cast<Uint32>(std::lround(seconds * 1000.0)));
#endif
}

}

struct SdlPlatform::Native {
    SDL_Window* window { nullptr };
    SDL_Renderer* renderer { nullptr };
};

SdlPlatform::SdlPlatform(std::string const& title, int windowWidth, int windowHeight)
    : m_Native(std::make_unique<Native>())
{
    // SDL turns the screen saver off by default; the game decides that itself (during videos, for one).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error("SDL_Init failed: ", SDL_GetError());
        return;
    }
    m_SdlStarted = true;

    m_CounterFrequency = std::max<std::uint64_t>(SDL_GetPerformanceFrequency(), 1);
    m_StartCounter = SDL_GetPerformanceCounter();
    m_LastFrameCounter = m_StartCounter;
    m_PacingMark = m_StartCounter;

    // The 2D renderer tests neither depth nor stencil, yet SDL asks the GL driver for a 16-bit depth buffer
    // by default: a buffer the size of the window that a software driver keeps in our own memory. Asked
    // before the window, whose visual the renderer's context is made on.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    m_Native->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        std::max(windowWidth, 1), std::max(windowHeight, 1), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_Native->window == nullptr) {
        Log::Error("SDL_CreateWindow failed: ", SDL_GetError());
        return;
    }

    // No vsync: PaceFrame keeps the frame rate, and vsync on top of it would halve it on a missed beat.
    m_Native->renderer = SDL_CreateRenderer(m_Native->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (m_Native->renderer == nullptr) {
        Log::Warning("SDL_CreateRenderer (accelerated) failed: ", SDL_GetError(), "; using the software renderer");
        m_Native->renderer = SDL_CreateRenderer(m_Native->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (m_Native->renderer == nullptr) {
            Log::Error("SDL_CreateRenderer (software) failed: ", SDL_GetError());
            return;
        }
    }

    m_Drawer = std::make_unique<SdlRenderer>(m_Native->renderer);
    SDL_StartTextInput();
    UpdateViewport();
}

SdlPlatform::~SdlPlatform()
{
    if (m_SdlStarted)
        SDL_StopTextInput();
    m_Drawer.reset();
    if (m_Native->renderer != nullptr)
        SDL_DestroyRenderer(m_Native->renderer);
    if (m_Native->window != nullptr)
        SDL_DestroyWindow(m_Native->window);
    if (m_SdlStarted)
        SDL_Quit();
}

Vec2 SdlPlatform::ScreenSize() const
{
    return { static_cast<float>(m_DesignViewport.w), static_cast<float>(m_DesignViewport.h) };
}

double SdlPlatform::Now() const
{
    if (!m_SdlStarted)
        return 0;
    return static_cast<double>(SDL_GetPerformanceCounter() - m_StartCounter) / static_cast<double>(m_CounterFrequency);
}

bool SdlPlatform::IsOpen() const
{
    return m_Native->window != nullptr && m_Native->renderer != nullptr;
}

PixelRect SdlPlatform::LetterboxFor(int drawableWidth, int drawableHeight)
{
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return { 0, 0, 0, 0 };

    double const scale = std::min(static_cast<double>(drawableWidth) / kDESIGN_WIDTH,
        static_cast<double>(drawableHeight) / kDESIGN_HEIGHT);
    // The axis that sets the scale fills the drawable exactly; rounding must not leave a one-pixel bar on it.
    int const width = std::min(drawableWidth, static_cast<int>(std::lround(kDESIGN_WIDTH * scale)));
    int const height = std::min(drawableHeight, static_cast<int>(std::lround(kDESIGN_HEIGHT * scale)));
    return { (drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height };
}

std::string SdlPlatform::ClipboardText() const
{
    char* text = SDL_GetClipboardText(); // an empty string, never null, when there is none
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlPlatform::SetClipboardText(std::string const& text)
{
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning("The clipboard could not be set: ", SDL_GetError());
}

Vec2 SdlPlatform::DesignPointFromPixel(PixelRect const& viewport, float pixelX, float pixelY)
{
    if (viewport.w <= 0 || viewport.h <= 0)
        return {};

    float const width = static_cast<float>(viewport.w);
    float const height = static_cast<float>(viewport.h);
    float const x = pixelX - static_cast<float>(viewport.x);
    float const yDown = pixelY - static_cast<float>(viewport.y);
    return { std::clamp(x, 0.f, width), std::clamp(height - yDown, 0.f, height) };
}

void SdlPlatform::UpdateViewport()
{
    if (m_Native->window == nullptr || m_Native->renderer == nullptr)
        return;

    int pixelWidth = 0;
    int pixelHeight = 0;
    if (SDL_GetRendererOutputSize(m_Native->renderer, &pixelWidth, &pixelHeight) != 0) {
        Log::Error("SDL_GetRendererOutputSize failed: ", SDL_GetError());
        return;
    }
    int pointWidth = 0;
    int pointHeight = 0;
    SDL_GetWindowSize(m_Native->window, &pointWidth, &pointHeight);

    m_DrawableWidth = pixelWidth;
    m_DrawableHeight = pixelHeight;
    m_PixelsPerPointX = pointWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pointWidth) : 1.f;
    m_PixelsPerPointY = pointHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(pointHeight) : 1.f;
    m_DesignViewport = LetterboxFor(pixelWidth, pixelHeight);
}

Vec2 SdlPlatform::DesignPointFromWindowPoint(float windowX, float windowY) const
{
    return DesignPointFromPixel(m_DesignViewport, windowX * m_PixelsPerPointX, windowY * m_PixelsPerPointY);
}

Vec2 SdlPlatform::DesignPointFromFinger(float normalizedX, float normalizedY) const
{
    return DesignPointFromPixel(m_DesignViewport, normalizedX * static_cast<float>(m_DrawableWidth),
        normalizedY * static_cast<float>(m_DrawableHeight));
}

void SdlPlatform::HandleWindowEvent(std::uint8_t windowEvent, PlatformEvents& events)
{
    switch (windowEvent) {
    case SDL_WINDOWEVENT_CLOSE:
        events.quitRequested = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateViewport();
        m_RedrawNeeded = true;
        break;
    // The window's pixels may be gone (uncovered, shown again, moved to another display): drawn afresh.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        m_RedrawNeeded = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Window managers repeat focus events; only real transitions reach the game's focus handlers.
        bool const focused = windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (focused != m_HasFocus) {
            m_HasFocus = focused;
            ++events.focusChanges;
        }
        // A press that is still down when focus goes would otherwise never be released: its up event
        // goes to whoever took the focus.
        if (!focused && m_PointerHeld) {
            m_PointerHeld = false;
            m_FingerActive = false;
            events.pointerUp = true;
        }
        break;
    }
    default:
        break;
    }
}

PlatformEvents SdlPlatform::PollEvents()
{
    PlatformEvents events;
    if (!m_SdlStarted) {
        events.quitRequested = true;
        return events;
    }

    UpdateViewport();

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            events.quitRequested = true;
            break;

        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window.event, events);
            break;

        // The renderer lost its textures or its target: whatever is on screen is no longer ours to keep.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            m_RedrawNeeded = true;
            break;

        case SDL_KEYDOWN:
            if (event.key.repeat == 0
                && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                events.backKeyDown = true;
            // Editing keys travel with the typed text as control characters, in the order they were pressed.
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                events.typedText += '\b';
            else if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
                events.typedText += '\n';
            break;

        case SDL_TEXTINPUT:
            events.typedText += event.text.text;
            break;

        // SDL also reports every touch as a mouse event; those copies are skipped so a tap counts once.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && !m_FingerActive)
                m_PointerPosition = DesignPointFromWindowPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || m_FingerActive)
                break;
            m_PointerPosition = DesignPointFromWindowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            bool const down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down && !m_PointerHeld)
                events.pointerDown = true;
            if (!down && m_PointerHeld)
                events.pointerUp = true;
            m_PointerHeld = down;
            break;
        }

        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                float const direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                events.scrollDelta += event.wheel.preciseY * direction;
            }
            break;

        // Touches that SDL made up from the mouse are skipped for the same reason.
        case SDL_FINGERDOWN:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || m_FingerActive || m_PointerHeld)
                break;
            m_FingerActive = true;
            m_ActiveFinger = event.tfinger.fingerId;
            m_PointerPosition = DesignPointFromFinger(event.tfinger.x, event.tfinger.y);
            m_PointerHeld = true;
            events.pointerDown = true;
            break;

        case SDL_FINGERMOTION:
            if (m_FingerActive && event.tfinger.fingerId == m_ActiveFinger)
                m_PointerPosition = DesignPointFromFinger(event.tfinger.x, event.tfinger.y);
            break;

        case SDL_FINGERUP:
            if (!m_FingerActive || event.tfinger.fingerId != m_ActiveFinger)
                break;
            m_FingerActive = false;
            m_PointerPosition = DesignPointFromFinger(event.tfinger.x, event.tfinger.y);
            m_PointerHeld = false;
            events.pointerUp = true;
            break;

        default:
            break;
        }
    }

    events.pointerHeld = m_PointerHeld;
    events.pointerPosition = m_PointerPosition;
    events.hasFocus = m_HasFocus;
    return events;
}

void SdlPlatform::Present(Runtime& runtime)
{
    if (m_Native->renderer == nullptr || !m_Drawer)
        return;
    // The frame is built into a record first; a frame that draws exactly what is on screen already is
    // neither drawn nor presented, so a still screen costs its update and this comparison only.
    m_Canvases.Draw(runtime.GetScene(), m_Recorder, ScreenSize());
    PixelRect const& v = m_DesignViewport;
    bool const viewportMoved = v.x != m_ShownViewport.x || v.y != m_ShownViewport.y || v.w != m_ShownViewport.w || v.h != m_ShownViewport.h;
    if (!m_RedrawNeeded && !viewportMoved && !m_Recorder.Changed())
        return;
    m_Drawer->SetViewport({ v.x, v.y, v.w, v.h });
    m_Recorder.Replay(*m_Drawer);
    SDL_RenderPresent(m_Native->renderer);
    m_ShownViewport = v;
    m_RedrawNeeded = false;
    ++m_PresentedFrames;
}

double SdlPlatform::PaceFrame(int targetFrameRate)
{
    if (!m_SdlStarted)
        return 0;

    std::uint64_t now = SDL_GetPerformanceCounter();
    if (targetFrameRate > 0) {
        std::uint64_t const period = std::max<std::uint64_t>(m_CounterFrequency / static_cast<std::uint64_t>(targetFrameRate), 1);
        std::uint64_t const deadline = m_PacingMark + period;
        if (now < deadline) {
            SleepFor(static_cast<double>(deadline - now) / static_cast<double>(m_CounterFrequency));
            now = SDL_GetPerformanceCounter();
        }
        // On time, the next frame counts from this deadline, so small oversleeps do not add up into a slower
        // rate (a wake a hair early, the two clocks disagreeing, counts as on time). After a long frame it
        // counts from now: rushing several frames out to catch up would look worse.
        m_PacingMark = now < deadline || now - deadline < period ? deadline : now;
    } else {
        m_PacingMark = now;
    }

    double const seconds = static_cast<double>(now - m_LastFrameCounter) / static_cast<double>(m_CounterFrequency);
    m_LastFrameCounter = now;
    return std::clamp(seconds, 0.0, kMAX_FRAME_SECONDS);
}

void SdlPlatform::SetScreenSleepAllowed(bool allowed)
{
    if (!m_SdlStarted)
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}
