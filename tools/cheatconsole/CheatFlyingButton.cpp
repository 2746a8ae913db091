/*
 * Parks a draggable button at a canvas edge and opens the cheat panel on a tap. The end of a drag
 * and a change of canvas size both lead to UpdatePosition, which gets its target from SnapTarget
 * and either sets it at once or starts the MoveToPos routine. Awake has to store the button's
 * transform first, since the later steps return early without it. StopMove comes before each new
 * slide, so two never run together.
 */
#include "tools/cheatconsole/CheatFlyingButton.h"

#include "tools/cheatconsole/CheatConsole.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace CheatConsole {

namespace {

constexpr float kSIZE_CHANGE_EPSILON = 1e-10f;
// Progress per second of real time: the slide takes a quarter of a second whatever the game's time scale.
constexpr float kMOVE_SPEED = 4;

// A zero component of b gives 0 instead of a division by zero, which matters when CanvasSize finds
// no canvas and returns {0, 0}.
engine::Vec2 Divide(engine::Vec2 a, engine::Vec2 b)
{
    return { b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0 };
}

}

engine::Vec2 CheatFlyingButton::CanvasSize() const
{
    engine::Canvas* canvas = m_Canvas.Get();
    engine::RectTransform* rect = canvas ? canvas->GetRectTransform() : nullptr;
    return rect ? rect->SizeDelta() : engine::Vec2 {};
}

void CheatFlyingButton::TakeSizes()
{
    m_CanvasSize = CanvasSize();
    engine::RectTransform* button = m_ButtonRectTransform.Get();
    if (!button)
        return;
    m_HalfSize = button->SizeDelta() * 0.5f;
    engine::Vec2 const position = button->AnchoredPosition();
    // A button exactly at the centre counts as not placed yet and gets {0.5, 0}, the middle of the
    // right edge, which SnapTarget then pulls inwards by half the button's width.
    m_NormalizedPosition = position == engine::Vec2 {} ? engine::Vec2 { 0.5f, 0 } : Divide(position, m_CanvasSize);
}

void CheatFlyingButton::Awake()
{
    if (engine::RectTransform* rect = GetRectTransform())
        m_ButtonRectTransform = engine::Ref<engine::RectTransform>(*rect);
    TakeSizes();
    UpdatePosition(true);
}

void CheatFlyingButton::Update()
{
    engine::Vec2 const size = CanvasSize();
    engine::Vec2 const change = size - m_CanvasSize;
    // The squared length is compared, so the limit is a change of about 0.00001 units.
    if (change.x * change.x + change.y * change.y < kSIZE_CHANGE_EPSILON)
        return;
    TakeSizes();
    UpdatePosition(true);
}

void CheatFlyingButton::OnPointerClick(engine::PointerEventData&)
{
    if (m_IsPopupBeingDragged)
        return;
    if (CheatConsole* console = CheatConsole::Instance())
        console->UpdateCheatOpen(true);
}

void CheatFlyingButton::OnBeginDrag(engine::PointerEventData&)
{
    m_IsPopupBeingDragged = true;
    // A slide still running would keep writing its own positions and pull the button away from the
    // pointer.
    StopMove();
}

void CheatFlyingButton::OnDrag(engine::PointerEventData& data)
{
    engine::Canvas* canvas = m_Canvas.Get();
    engine::RectTransform* canvasRect = canvas ? canvas->GetRectTransform() : nullptr;
    engine::RectTransform* button = m_ButtonRectTransform.Get();
    if (!canvasRect || !button)
        return;
    button->SetAnchoredPosition(canvasRect->InverseTransformPoint(data.position));
}

void CheatFlyingButton::OnEndDrag(engine::PointerEventData&)
{
    m_IsPopupBeingDragged = false;
    UpdatePosition(false);
}

engine::Vec2 CheatFlyingButton::SnapTarget(engine::Vec2 position, engine::Vec2 canvasSize, engine::Vec2 halfSize)
{
    float const width = canvasSize.x;
    float const height = canvasSize.y;
    float const fromLeft = width / 2 + position.x;
    float const fromBottom = height / 2 + position.y;
    float x = 0;
    float y = 0;
    // Clamped by hand: a button larger than the canvas must not make std::clamp's bounds cross.
    auto const clamp = [](float value, float low, float high) { return std::max(low, std::min(value, high)); };
    // On a 1000 x 600 canvas with half size 50, position (350, 100) is 150 from the right and 200
    // from the top, so x becomes 950, y stays 400 and the result is (450, 100). A tie goes to the
    // top or bottom edge.
    if (std::min(fromLeft, width - fromLeft) < std::min(fromBottom, height - fromBottom)) {
        x = fromLeft < width - fromLeft ? halfSize.x : width - halfSize.x;
        y = clamp(fromBottom, halfSize.y, height - halfSize.y);
    } else {
        y = fromBottom < height - fromBottom ? halfSize.y : height - halfSize.y;
        x = clamp(fromLeft, halfSize.x, width - halfSize.x);
    }
    return { x - width / 2, y - height / 2 };
}

void CheatFlyingButton::UpdatePosition(bool immediately)
{
    engine::RectTransform* button = m_ButtonRectTransform.Get();
    if (!button)
        return;
    engine::Vec2 const position = immediately ? engine::Vec2::Scale(m_NormalizedPosition, m_CanvasSize) : button->AnchoredPosition();
    engine::Vec2 const target = SnapTarget(position, m_CanvasSize, m_HalfSize);
    // Taken from the target, not from the button, so the fraction is already final while the slide
    // is under way.
    m_NormalizedPosition = Divide(target, m_CanvasSize);
    StopMove();
    if (immediately || !GetSceneObject().ActiveInHierarchy())
        button->SetAnchoredPosition(target);
    else
        m_MoveToPosCoroutine = StartRoutine(MoveToPos(target));
}

void CheatFlyingButton::StopMove()
{
    if (m_MoveToPosCoroutine.IsRunning())
        StopRoutine(m_MoveToPosCoroutine);
    m_MoveToPosCoroutine = {};
}

engine::Routine CheatFlyingButton::MoveToPos(engine::Vec2 target)
{
    engine::RectTransform* button = m_ButtonRectTransform.Get();
    if (!button)
        co_return;
    engine::Vec2 const start = button->AnchoredPosition();
    float progress = 0;
    while (progress < 1) {
        progress += kMOVE_SPEED * engine::Time::UnscaledDeltaTime();
        // Fetched again in each pass because the transform can be gone after a wait. Frames of 0.1
        // s give progress 0.4, 0.8 and 1.2; the clamp makes the last step land exactly on the
        // target.
        if (engine::RectTransform* rect = m_ButtonRectTransform.Get())
            rect->SetAnchoredPosition(engine::Vec2::Lerp(start, target, std::clamp(progress, 0.f, 1.f)));
        if (progress >= 1)
            break;
        co_await engine::NextFrame {};
    }
}

}
