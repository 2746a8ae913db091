/*
 * Picks the ending icon from the node's row before showing the mark, and returns to the pool under
 * its own type when disposed.
 */
#include "game/ui/map/UIChapterEndingObject.h"

#include "game/manager/SpriteManager.h"

#include "framework/objectpool/PoolManager.h"

void UIChapterEndingObject::UpdateUI(ChapterIndividualSeqData const& data)
{
    if (engine::Image* image = m_Image.Get())
        SpriteManager::Instance().UpdateEndingImage(*image, data);
    Show();
}

void UIChapterEndingObject::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIChapterEndingObject>(this);
}
