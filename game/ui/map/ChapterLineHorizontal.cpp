/*
 * Sizes one line piece to the horizontal distance between two points, centres its main rect on
 * that distance and sets its image for the active state.
 */
#include "game/ui/map/ChapterLineHorizontal.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

void ChapterLineHorizontal::UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned)
{
    (void)isLeftAligned;
    float const dx = endPos.x - startPos.x;
    // From x 100 to x 400 the width becomes 300 and the anchored x 150; the piece keeps its
    // height.
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        line->SetSizeDelta({ dx, line->SizeDelta().y });
    if (engine::RectTransform* main = m_RectTransOfMain.Get())
        main->SetAnchoredPosition({ dx / 2, 0 });
}

void ChapterLineHorizontal::UpdateActive(bool isActive)
{
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        if (auto* image = line->GetSceneObject().GetComponent<engine::Image>())
            SpriteManager::Instance().UpdateLine(*image, false, isActive);
}
