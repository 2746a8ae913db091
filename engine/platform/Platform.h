#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

class Runtime;

// What one frame of the platform delivers to the engine: input edges and application events since the
// previous frame. The platform fills it; the runtime latches it at the start of the frame.
struct PlatformEvents {
    bool backKeyDown { false };
    bool pointerDown { false };
    bool pointerUp { false };
    bool pointerHeld { false };
    Vec2 pointerPosition {}; // screen pixels (see ScreenSize), origin bottom-left, y up
    float scrollDelta { 0 };
    std::string typedText;   // characters typed this frame, UTF-8
    int focusChanges { 0 };  // number of focus transitions this frame
    bool hasFocus { true };  // focus after them
    bool quitRequested { false };
};

// A platform backend: a window (or none), its clock and its input. The engine's frame loop asks it for the
// next frame's events and hands it the finished frame to show.
class Platform {
public:
    virtual ~Platform() = default;

    virtual char const* Name() const = 0;
    virtual bool IsHeadless() const = 0;

    // The game's screen in pixels: the whole device on a phone, the letter-boxed 16:9 area of a desktop
    // window. UI world space and pointer positions are in these pixels.
    virtual Vec2 ScreenSize() const = 0;

    // Monotonic seconds since the platform started; the headless platform advances it by its fixed step.
    virtual double Now() const = 0;

    // Called once per frame before the update; returns the events since the previous call.
    virtual PlatformEvents PollEvents() = 0;

    // Called once per frame after the update, to draw the scene and present it.
    virtual void Present(Runtime& runtime) = 0;

    // Waits, if needed, so that frames follow the target frame rate; returns the seconds of this frame.
    virtual double PaceFrame(int targetFrameRate) = 0;

    virtual void SetScreenSleepAllowed(bool allowed) { (void)allowed; }

    // The system clipboard's text; a platform without one keeps the text to itself (see Clipboard).
    virtual bool HasSystemClipboard() const { return false; }
    virtual std::string ClipboardText() const { return {}; }
    virtual void SetClipboardText(std::string const& text) { (void)text; }
};

}
