/*
 * Scrolls the language list towards the entry under the pointer. Entering starts a routine that
 * waits for the layout, computes a target position and tweens to it; leaving does nothing, so a
 * running scroll finishes.
 */
#include "game/ui/setting/UISettingLanguageSlot.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

#include <algorithm>
#include <cmath>

// With a view of 400, content of 1000 and slotY of -500, range is 600 and fromTop is (500 - 200) /
// 600 = 0.5, giving 0.5. At slotY -100 fromTop is negative, clamps to 0 and gives 1, the top.
std::optional<float> UISettingLanguageSlot::ScrollTarget(float slotY, float viewportHeight, float contentHeight)
{
    float const range = contentHeight - viewportHeight;
    if (!(range > 0))
        return std::nullopt;
    float const fromTop = (std::abs(slotY) - viewportHeight * 0.5f) / range;
    // The vertical position counts from the bottom (1 is the top), the entry's distance from the top.
    return 1.0f - std::clamp(fromTop, 0.0f, 1.0f);
}

void UISettingLanguageSlot::OnPointer(bool isPointer)
{
    if (isPointer && GetSceneObject().ActiveInHierarchy())
        StartRoutine(MoveAfterLayout());
}

engine::Routine UISettingLanguageSlot::MoveAfterLayout()
{
    // The rectangles read below are dependable only once this frame's layout has run.
    co_await engine::EndOfFrame {};
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    engine::RectTransform* slot = GetSceneObject().GetRectTransform();
    if (!scroll || !slot || !scroll->Content() || !scroll->Viewport())
        co_return;
    auto const target = ScrollTarget(slot->AnchoredPosition().y, scroll->Viewport()->GetRect().height, scroll->Content()->GetRect().height);
    if (!target)
        co_return;
    // Two live tweens would pull the same scroll position towards different entries.
    if (m_Tween)
        m_Tween->Kill();
    m_Tween = engine::DOVerticalNormalizedPos(*scroll, *target, kSLOT_MOVE_DURATION);
    if (m_Tween)
        m_Tween->SetEase(engine::Ease::OutQuart);
}

void UISettingLanguageSlot::OnDestroy()
{
    // The list can outlive this entry, so its tween must not keep moving it.
    if (auto tween = std::exchange(m_Tween, nullptr))
        tween->Kill();
}
