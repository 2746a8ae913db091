/*
 * Picks the scroll axis once, when a drag begins, and writes that choice to the scroll view found
 * in Start again at each drag step.
 */
#include "framework/ui/CustomScrollView.h"

#include "engine/core/SceneObject.h"

#include <cmath>

void CustomScrollView::Start()
{
    m_ScrollView = engine::Ref<engine::ScrollRect>(GetSceneObject().GetComponent<engine::ScrollRect>());
}

void CustomScrollView::OnBeginDrag(engine::PointerEventData& data)
{
    // The first movement is everything since the press: the drag starts only past its threshold.
    engine::Vec2 const moved { data.position.x - data.pressPosition.x, data.position.y - data.pressPosition.y };
    // A tie counts as vertical: a movement of (10, 10) gives false, and (-12, 5) gives true
    // because only the lengths are compared.
    isHorizontalDrag = std::abs(moved.x) > std::abs(moved.y);
    LockAxis();
}

void CustomScrollView::OnDrag(engine::PointerEventData&) { LockAxis(); }

void CustomScrollView::LockAxis()
{
    if (engine::ScrollRect* scroll = m_ScrollView.Get()) {
        scroll->SetHorizontal(isHorizontalDrag);
        scroll->SetVertical(!isHorizontalDrag);
    }
}
