/*
 * Compares the screen's aspect with the game's and covers the difference with camera viewports or
 * bars. SetAspect starts an endless routine that, at the end of each frame, hands over to the
 * update for the current type. Both updates share m_PrevAspect and return early while the screen's
 * aspect stays the same, so the layout work is done only on a change. Sizes are fractions of the
 * screen, from 0 to 1.
 */
#include "framework/ui/LetterboxController.h"

#include "engine/core/Screen.h"

namespace {

float ScreenAspect()
{
    engine::Vec2 const size = engine::Screen::Size();
    // A screen without height gives 0, which equals the initial m_PrevAspect, so the updates wait
    // until there is a real size.
    return size.y > 0 ? size.x / size.y : 0;
}

}

void LetterboxController::SetAspect(float aspect)
{
    m_GameAspect = aspect;
    if (m_TYPE == kTYPE::Image) {
        for (auto* bar : { m_LetterBoxOfTop.Get(), m_LetterBoxOfBottom.Get() })
            if (bar)
                SetStretchAnchors(*bar);
    }
    // The routine never ends, so a second start would add another check to every frame.
    if (!m_IsCheck) {
        m_IsCheck = true;
        StartRoutine(CheckLetterBox());
    }
}

engine::Routine LetterboxController::CheckLetterBox()
{
    for (;;) {
        co_await engine::EndOfFrame {};
        if (m_TYPE == kTYPE::Camera)
            UpdateLetterboxWithCamera();
        else if (m_TYPE == kTYPE::Image)
            UpdateLetterboxWithImage();
    }
}

void LetterboxController::UpdateLetterboxWithCamera()
{
    float const screen = ScreenAspect();
    if (screen == m_PrevAspect)
        return;
    engine::Rect viewport = m_DefaultRect;
    // A 4:3 screen (1.333) with a 16:9 game (1.778) gives a height of 0.75, placed at y 0.125.
    if (screen < m_GameAspect) {
        float const height = screen / m_GameAspect;
        viewport = { 0, (1 - height) / 2, 1, height };
    } else if (screen > m_GameAspect) {
        // A screen of 2 with a game of 1.6 gives a width of 0.8, placed at x 0.1.
        float const width = m_GameAspect / screen;
        viewport = { (1 - width) / 2, 0, width, 1 };
    }
    SetRect(viewport);
    m_PrevAspect = screen;
}

void LetterboxController::SetRect(engine::Rect viewport)
{
    for (auto const& camera : m_Cameras)
        if (Varnock::Camera* c = camera.Get())
            c->SetRect(viewport);
}

void LetterboxController::UpdateLetterboxWithImage()
{
    float const screen = ScreenAspect();
    if (screen == m_PrevAspect)
        return;
    m_PrevAspect = screen;
    float const d = screen - m_GameAspect;
    // The uncovered share is split between two bars: 1.333 against 1.778 leaves 0.25, so each bar
    // gets 0.125.
    if (d < 0)
        SetLetterboxSize((1 - screen / m_GameAspect) / 2, kLETTERBOX_TYPE::Vertical);
    else if (d > 0)
        SetLetterboxSize((1 - m_GameAspect / screen) / 2, kLETTERBOX_TYPE::Horizontal);
    else
        SetLetterboxSize(0, kLETTERBOX_TYPE::None);
}

void LetterboxController::SetLetterboxSize(float size, kLETTERBOX_TYPE type)
{
    engine::RectTransform* top = m_LetterBoxOfTop.Get();
    engine::RectTransform* bottom = m_LetterBoxOfBottom.Get();
    auto place = [](engine::RectTransform* bar, engine::Vec2 min, engine::Vec2 max) {
        if (!bar)
            return;
        bar->SetAnchorMin(min);
        bar->SetAnchorMax(max);
        // Offsets of zero: the bar fills its anchors exactly.
        bar->SetAnchoredPosition({ 0, 0 });
        bar->SetSizeDelta({ 0, 0 });
    };
    switch (type) {
    case kLETTERBOX_TYPE::Horizontal:
        // In this layout the top bar takes the right edge and the bottom bar the left.
        place(top, { 1 - size, 0 }, { 1, 1 });
        place(bottom, { 0, 0 }, { size, 1 });
        break;
    case kLETTERBOX_TYPE::Vertical:
        place(top, { 0, 1 - size }, { 1, 1 });
        place(bottom, { 0, 0 }, { 1, size });
        break;
    case kLETTERBOX_TYPE::None:
        // Both anchors in one corner with a zero size delta collapse the bar to nothing.
        place(top, { 0, 0 }, { 0, 0 });
        place(bottom, { 0, 0 }, { 0, 0 });
        break;
    }
}

void LetterboxController::SetStretchAnchors(engine::RectTransform& rect)
{
    rect.SetAnchorMin({ 0, 0 });
    rect.SetAnchorMax({ 1, 1 });
    rect.SetPivot({ 0.5f, 0.5f });
}
