/*
 * Draws a connector from the vertical distance alone: the piece's width takes that distance and
 * the main rect sits half way along it.
 */
#include "game/ui/map/ChapterLineVertical.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

#include <cmath>

void ChapterLineVertical::UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned)
{
    (void)isLeftAligned;
    float const dy = endPos.y - startPos.y;
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        line->SetSizeDelta({ std::abs(dy), line->SizeDelta().y });
    // The half keeps its sign: from y -100 to -300, dy is -200, the width 200 and the middle -100.
    if (engine::RectTransform* main = m_RectTransOfMain.Get())
        main->SetAnchoredPosition({ 0, dy / 2 });
}

void ChapterLineVertical::UpdateActive(bool isActive)
{
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        if (auto* image = line->GetSceneObject().GetComponent<engine::Image>())
            SpriteManager::Instance().UpdateLine(*image, false, isActive);
}
