/*
 * Maps a screen point through the viewport back to world pixels.
 */
#include "framework/ui/Camera.h"

#include "engine/core/Screen.h"

namespace Varnock {

engine::Vec2 Camera::ScreenToWorldPoint(engine::Vec2 screen) const
{
    engine::Vec2 const size = engine::Screen::Size();
    if (m_Rect.width <= 0 || m_Rect.height <= 0)
        return screen;
    // On a screen 1000 wide with viewport x 0.25 and width 0.5, screen x 250 maps to 0 and 750 to
    // 1000.
    return { (screen.x - m_Rect.x * size.x) / m_Rect.width, (screen.y - m_Rect.y * size.y) / m_Rect.height };
}

}
