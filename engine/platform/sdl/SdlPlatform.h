#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/FrameRecorder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class SdlRenderer;

// A rectangle of whole output pixels, SDL's top-left origin.
struct PixelRect {
    int x { 0 };
    int y { 0 };
    int w { 0 };
    int h { 0 };
};

// The desktop backend: one resizable SDL2 window with a renderer, the 16:9 design area letter-boxed inside
// it as the game's screen, mouse and touch mapped to that screen's pixels, and a frame pacer on the
// performance counter.
class SdlPlatform final : public Platform {
public:
    static constexpr int kDESIGN_WIDTH = 1920;
    static constexpr int kDESIGN_HEIGHT = 1080;

    explicit SdlPlatform(std::string const& title, int windowWidth = 1280, int windowHeight = 720);
    ~SdlPlatform() override;

    SdlPlatform(SdlPlatform const&) = delete;
    SdlPlatform& operator=(SdlPlatform const&) = delete;

    // False when SDL, the window or every renderer failed to start (the reason is in the log); the
    // application should then stop rather than run its frame loop.
    bool IsOpen() const;

    char const* Name() const override { return "sdl"; }
    bool IsHeadless() const override { return false; }

    // The letter-boxed design area in drawable pixels (more than its size in points on high-density screens).
    Vec2 ScreenSize() const override;
    double Now() const override;

    bool HasSystemClipboard() const override { return true; }
    std::string ClipboardText() const override;
    void SetClipboardText(std::string const& text) override;
    PlatformEvents PollEvents() override;
    void Present(Runtime& runtime) override;
    double PaceFrame(int targetFrameRate) override;
    void SetScreenSleepAllowed(bool allowed) override;

    // Frames drawn and presented so far; frames that would have shown what is on screen already are not.
    long long PresentedFrames() const { return m_PresentedFrames; }

    // Where the design area lies in the drawable, in pixels with SDL's top-left origin.
    PixelRect DesignViewport() const { return m_DesignViewport; }

    // The largest design-proportioned rectangle centred in a drawable of the given size.
    static PixelRect LetterboxFor(int drawableWidth, int drawableHeight);

    // A drawable pixel (top-left origin, y down) as a screen position (pixels of the design area, bottom-left
    // origin, y up), clamped to the area so that a press on the bars lands on its nearest edge.
    static Vec2 DesignPointFromPixel(PixelRect const& viewport, float pixelX, float pixelY);

private:
    void UpdateViewport();
    Vec2 DesignPointFromWindowPoint(float windowX, float windowY) const;
    Vec2 DesignPointFromFinger(float normalizedX, float normalizedY) const;
    // One of SDL's window event kinds.
    void HandleWindowEvent(std::uint8_t windowEvent, PlatformEvents& events);

    // The window and its renderer, SDL's own handles; kept out of this header so that its users need no
    // SDL headers.
    struct Native;
    std::unique_ptr<Native> m_Native;
    std::unique_ptr<SdlRenderer> m_Drawer;
    CanvasRenderer m_Canvases;
    FrameRecorder m_Recorder;
    bool m_SdlStarted { false };
    // Set by window events after which the window's pixels cannot be trusted: the next frame is drawn
    // even when it is the same as the last one.
    bool m_RedrawNeeded { true };
    PixelRect m_ShownViewport {};
    long long m_PresentedFrames { 0 };

    PixelRect m_DesignViewport { 0, 0, kDESIGN_WIDTH, kDESIGN_HEIGHT };
    int m_DrawableWidth { kDESIGN_WIDTH };
    int m_DrawableHeight { kDESIGN_HEIGHT };
    // Drawable pixels per window point: mouse events arrive in points, rendering works in pixels.
    float m_PixelsPerPointX { 1 };
    float m_PixelsPerPointY { 1 };

    bool m_HasFocus { true };
    bool m_PointerHeld { false };
    Vec2 m_PointerPosition {};
    // The one finger the game follows; others are ignored until it lifts.
    std::int64_t m_ActiveFinger { 0 }; // an SDL_FingerID
    bool m_FingerActive { false };

    std::uint64_t m_CounterFrequency { 1 };
    std::uint64_t m_StartCounter { 0 };
    std::uint64_t m_LastFrameCounter { 0 };
    std::uint64_t m_PacingMark { 0 };
};

}
