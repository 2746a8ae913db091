/*
 * Measures the box around a scroll view's active children, sizes the content to it and shifts the
 * children to fit. It takes two passes: the first measures active children, the second moves the
 * inactive ones too, so all keep their places relative to each other.
 */
#include "game/ui/map/ResizeContentToFitChildren.h"

#include "framework/manager/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <limits>

void ResizeContentToFitChildren::ResizeContent(engine::ScrollRect* scrollRect)
{
    // The argument wins over the authored scroll view, but an authored content wins over the
    // scroll view's own.
    engine::ScrollRect* scroll = scrollRect ? scrollRect : m_ScrollRect.Get();
    engine::RectTransform* content = m_Content.Get();
    if (!content && scroll)
        content = scroll->Content();
    if (!scroll || !content) {
        engine::Log::Error("ScrollRect or Content reference is not set.");
        return;
    }

    float xMin = std::numeric_limits<float>::max();
    float yMin = std::numeric_limits<float>::max();
    // The start value is lowest(), not min(), which for a float is the smallest positive number
    // and would spoil a box lying wholly below zero.
    float xMax = std::numeric_limits<float>::lowest();
    float yMax = std::numeric_limits<float>::lowest();
    bool measured = false;
    int const count = content->ChildCount();
    for (int i = 0; i < count; ++i) {
        auto* child = dynamic_cast<engine::RectTransform*>(content->GetChild(i));
        if (!child || !child->GetSceneObject().ActiveSelf())
            continue;
        engine::Rect const rect = child->GetRect();
        engine::Vec3 const position = child->LocalPosition();
        xMin = std::min(xMin, rect.x + position.x);
        yMin = std::min(yMin, rect.y + position.y);
        xMax = std::max(xMax, rect.x + rect.width + position.x);
        yMax = std::max(yMax, rect.y + rect.height + position.y);
        measured = true;
    }
    // Nothing shown measures as an empty box at the origin, like no children at all.
    if (!measured)
        xMin = yMin = xMax = yMax = 0;
    float const width = xMax - xMin;
    float height = yMax - yMin;

    content->SetAnchoredPosition({ 0, 0 });
    float const totalHeight = height + m_PaddingTop + m_PaddingBottom;
    float const screenHeight = Varnock::GameManager::Instance().GameScreenSize.y;
    content->SetSizeDelta({ width + m_PaddingLeft + m_PaddingRight, std::max(screenHeight, totalHeight) });
    // With a screen of 1000, paddings of 50 and 50 and a box 500 tall, the total is 600: yMin
    // drops by 200 and height becomes 900. The offset then puts the box's top at -250 and its
    // bottom at -750, the middle of the screen height.
    if (totalHeight < screenHeight) {
        yMin -= (screenHeight - totalHeight) / 2;
        height = screenHeight - (m_PaddingTop + m_PaddingBottom);
    }

    engine::Vec2 const offset { m_PaddingLeft - xMin, -m_PaddingTop - (yMin + height) };
    for (int i = 0; i < count; ++i)
        if (auto* child = dynamic_cast<engine::RectTransform*>(content->GetChild(i)))
            child->SetAnchoredPosition(child->AnchoredPosition() + offset);
}
