#include "game/ui/map/ChapterLineCurve.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace {

void SetWidth(engine::RectTransform* piece, float width)
{
    if (piece)
        piece->SetSizeDelta({ width, piece->SizeDelta().y });
}

void SetImage(engine::RectTransform* piece, bool isCenter, bool isActive)
{
    if (!piece)
        return;
    if (auto* image = piece->GetSceneObject().GetComponent<engine::Image>())
        SpriteManager::Instance().UpdateLine(*image, isCenter, isActive);
}

}

void ChapterLineCurve::UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned)
{
    float const dx = endPos.x - startPos.x;
    float const dy = endPos.y - startPos.y;
    // A step closer than the bend and the last run together would need a negative flat run; it is drawn
    // without one instead of with a piece of negative width.
    float const run = std::max(0.0f, dx - kFACT_CURVE - kRATE);
    SetWidth(m_RectTransOfLeftLine.Get(), isLeftAligned ? kRATE : run);
    if (engine::RectTransform* center = m_RectTransOfCenterLine.Get())
        center->SetSizeDelta({ kFACT_CURVE, CenterHeight(dy) + kFACT_CURVE });
    SetWidth(m_RectTransOfRightLine.Get(), isLeftAligned ? run : kRATE);
    if (engine::RectTransform* main = Main())
        main->SetAnchoredPosition({ isLeftAligned ? kRATE : run + kFACT_CURVE / 2, dy / 2 });
}

void ChapterLineCurve::UpdateActive(bool isActive)
{
    SetImage(m_RectTransOfLeftLine.Get(), false, isActive);
    SetImage(m_RectTransOfCenterLine.Get(), true, isActive);
    SetImage(m_RectTransOfRightLine.Get(), false, isActive);
}
