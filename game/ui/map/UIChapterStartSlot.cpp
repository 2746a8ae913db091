/*
 * Places the start marker beside the first node and draws the line between them. SetFirstEpisode
 * has to come before UpdateLine, which reads both positions.
 */
#include "game/ui/map/UIChapterStartSlot.h"

#include "game/ui/map/UIChapterLine.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"

void UIChapterStartSlot::DisposeObject()
{
    UIChapterBaseSlot::DisposeObject();
    m_FirstEpisodeSlot = {};
    Varnock::PoolManager::Instance().Push<UIChapterStartSlot>(this);
}

void UIChapterStartSlot::ClearLines()
{
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterLine);
}

void UIChapterStartSlot::SetFirstEpisode(UIChapterBaseSlot* firstEpisodeSlot)
{
    m_FirstEpisodeSlot = engine::Ref<UIChapterBaseSlot>(firstEpisodeSlot);
    if (!firstEpisodeSlot)
        return;
    engine::Vec2 const first = firstEpisodeSlot->AnchoredPosition();
    // Same height, 175 to the left: a first node at x 500 puts the marker at 325.
    UpdateRectPosition(first.x - kSTART_POS_OFFSET, first.y);
    UpdateUI();
}

void UIChapterStartSlot::UpdateLine()
{
    UIChapterLine* line = PopLine();
    if (!line)
        return;
    UIChapterBaseSlot* first = m_FirstEpisodeSlot.Get();
    // Without a first node the line ends at the zero vector.
    line->UpdateUI(AnchoredPosition(), first ? first->AnchoredPosition() : engine::Vec2 {}, true);
    line->Show();
    m_ListOfChapterLine.emplace_back(line);
}
