#pragma once

#include "engine/platform/Platform.h"

namespace engine {

// No window: a fixed 1/60 s step, a clock that only moves with frames (and explicit jumps), and input
// scripted by tests. Everything posted here is delivered with the next frame.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(Vec2 screenSize = { 1920, 1080 }, double step = 1.0 / 60.0);

    char const* Name() const override { return "headless"; }
    bool IsHeadless() const override { return true; }
    Vec2 ScreenSize() const override { return m_ScreenSize; }
    void SetScreenSize(Vec2 size) { m_ScreenSize = size; }
    double Now() const override { return m_Now; }
    PlatformEvents PollEvents() override;
    void Present(Runtime& runtime) override;
    double PaceFrame(int targetFrameRate) override;
    void SetScreenSleepAllowed(bool allowed) override { m_ScreenSleepAllowed = allowed; }

    double Step() const { return m_Step; }
    // Moves the clock forward without frames (the app sitting in the background).
    void AdvanceClock(double seconds) { m_Now += seconds; }

    void PressBack() { m_Pending.backKeyDown = true; }
    void PointerDown(Vec2 position);
    void PointerUp(Vec2 position);
    // Moves the pointer (held or not) without a press or release.
    void PointerMove(Vec2 position) { m_Pending.pointerPosition = position; }
    // Wheel notches, positive away from the player.
    void Scroll(float notches) { m_Pending.scrollDelta += notches; }
    void Type(std::string const& text) { m_Pending.typedText += text; }
    void SetFocus(bool hasFocus);
    void RequestQuit() { m_Pending.quitRequested = true; }

    bool ScreenSleepAllowed() const { return m_ScreenSleepAllowed; }
    long long PresentedFrames() const { return m_Presented; }

private:
    Vec2 m_ScreenSize;
    double m_Step;
    double m_Now { 0 };
    PlatformEvents m_Pending;
    bool m_Held { false };
    bool m_Focused { true };
    bool m_ScreenSleepAllowed { true };
    long long m_Presented { 0 };
};

}
