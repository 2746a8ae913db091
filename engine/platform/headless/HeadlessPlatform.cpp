/*
 * Scripted input gathers in one pending record that PollEvents hands over whole, while PaceFrame
 * moves the clock by the fixed step without sleeping.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(Vec2 screenSize, double step)
    : m_ScreenSize(screenSize)
    , m_Step(step)
{
}

PlatformEvents HeadlessPlatform::PollEvents()
{
    PlatformEvents events = std::move(m_Pending);
    m_Pending = {};
    // The pointer stays where the last event left it; a fresh record alone would send it back to
    // the origin.
    m_Pending.pointerPosition = events.pointerPosition;
    events.pointerHeld = m_Held;
    events.hasFocus = m_Focused;
    return events;
}

void HeadlessPlatform::Present(Runtime&)
{
    ++m_Presented;
}

double HeadlessPlatform::PaceFrame(int)
{
    m_Now += m_Step;
    return m_Step;
}

void HeadlessPlatform::PointerDown(Vec2 position)
{
    m_Pending.pointerDown = true;
    m_Pending.pointerPosition = position;
    m_Held = true;
}

void HeadlessPlatform::PointerUp(Vec2 position)
{
    m_Pending.pointerUp = true;
    m_Pending.pointerPosition = position;
    m_Held = false;
}

void HeadlessPlatform::SetFocus(bool hasFocus)
{
    // Repeating the current state is no transition; losing and regaining focus between two polls
    // counts as two.
    if (hasFocus == m_Focused)
        return;
    m_Focused = hasFocus;
    ++m_Pending.focusChanges;
}

}
