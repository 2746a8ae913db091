/*
 * Sizes and places a one-piece connector from the difference between its end points, leaving the
 * choice of axis to the subclass through Length and Middle. A piece whose reference is unset is
 * skipped.
 */
#include "game/ui/map/ChapterLineStraight.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

void ChapterLineStraight::UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned)
{
    (void)isLeftAligned;
    engine::Vec2 const delta { endPos.x - startPos.x, endPos.y - startPos.y };
    // Only the width follows the distance; the height, which is the line's thickness, stays as it
    // was.
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        line->SetSizeDelta({ Length(delta), line->SizeDelta().y });
    if (engine::RectTransform* main = Main())
        main->SetAnchoredPosition(Middle(delta));
}

void ChapterLineStraight::UpdateActive(bool isActive)
{
    if (engine::RectTransform* line = m_RectTransOfLine.Get())
        if (auto* image = line->GetSceneObject().GetComponent<engine::Image>())
            SpriteManager::Instance().UpdateLine(*image, false, isActive);
}
