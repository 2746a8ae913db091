/*
 * Turns a story node's table row and the save into a map node with its connectors. InitData comes
 * first, as it stores the row and derives the state that Show and IsBypassedAtChoice read.
 * UpdateLine then takes a pooled connector for each following node and shows it only if the target
 * is active on the open map, so the nodes have to be placed and shown before lines are drawn.
 * PlayFromMap hands control to the story, which brings the map back through a notification.
 */
#include "game/ui/map/UIChapterBaseSlot.h"

#include "game/manager/DataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/StoryNodes.h"
#include "game/manager/TableManager.h"
#include "game/ui/map/UIChapterLine.h"
#include "game/ui/map/UIChapterMap.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

void UIChapterBaseSlot::DisposeObject()
{
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterLine);
}

void UIChapterBaseSlot::Show()
{
    // A never-entered node ignores the request, so UpdateUI can call this without looking at the
    // state. Nothing is hidden here: the object just stays as it was.
    if (m_State != kSTATE::Hide)
        SBehaviour::Show();
}

void UIChapterBaseSlot::InitData(ChapterIndividualSeqData const* data, int chapterIndex)
{
    if (data)
        m_Data = *data;
    else
        m_Data.reset();
    m_ChapterIndex = chapterIndex;
    UpdateState();
}

void UIChapterBaseSlot::UpdateState()
{
    DataManager const& save = DataManager::Instance();
    // The start node has no row and is looked up as index 0, the same value its connectors get as
    // their origin.
    int const index = m_Data ? m_Data->INDEX : 0;
    if (save.IsEnterEpisodeData(index))
        m_State = save.IsIncludeCurrentRoute(index) ? kSTATE::Active : kSTATE::UnActive;
    else
        m_State = kSTATE::Hide;
}

void UIChapterBaseSlot::UpdateUI()
{
    Show();
}

void UIChapterBaseSlot::UpdateLine()
{
    if (!m_Data)
        return;
    TableManager const& tables = TableManager::Instance();
    for (IndexData const& next : m_Data->NEXT) {
        // Choice nodes have no node of their own on the map: the line runs past one to each choice's target.
        if (tables.GetChapterIndividualSeqData(m_ChapterIndex, next.INDEX).TYPE != ChapterIndividualSeqData::kTYPE::Select) {
            UpdateLine(next.INDEX, false);
            continue;
        }
        // A choice with three rows therefore gives three lines, each starting at this node.
        for (SelectData const& row : tables.GetSelectDataListByGroupCode(next.INDEX))
            UpdateLine(row.NEXT_EPISODE_INDEX, true);
    }
}

bool UIChapterBaseSlot::IsBypassedAtChoice(bool isTimeOutExempt) const
{
    // A node that was entered once, or whose IF_OR is above zero, is never bypassed, whatever the
    // choice rows say.
    if (!m_Data || m_Data->IF_OR > 0 || m_State != kSTATE::Hide)
        return false;
    std::vector<SelectData> const group = TableManager::Instance().GetSameGroupListByNextEpisode(m_Data->INDEX);
    if (isTimeOutExempt) {
        // The first row that leads to this node decides the exemption; later rows with the same
        // target are not looked at.
        auto const own = std::ranges::find(group, m_Data->INDEX, &SelectData::NEXT_EPISODE_INDEX);
        if (own != group.end() && own->TIME_OUT)
            return false;
    }
    DataManager const& save = DataManager::Instance();
    // One played row of the group is enough, and an empty group gives false.
    return std::ranges::any_of(group, [&](SelectData const& row) { return save.IsPlayNextEpisodeInCurrentEpisode(row.GROUP_CODE, row.NEXT_EPISODE_INDEX); });
}

bool UIChapterBaseSlot::IsCurrentEpisode() const
{
    return m_Data && DataManager::Instance().GetCurrentEpisodeData().INDEX == m_Data->INDEX;
}

UIChapterLine* UIChapterBaseSlot::PopLine()
{
    // A template without a container for lines gets them directly under the node.
    engine::Transform* parent = m_TransOfLines.Get() ? m_TransOfLines.Get() : &CacheTransform();
    UIChapterLine* line = Varnock::PoolManager::Instance().Pop<UIChapterLine>(parent);
    if (!line)
        engine::Log::Warning("No connector line could be made for the chapter map");
    return line;
}

void UIChapterBaseSlot::UpdateLine(int index, bool isSelect)
{
    UIChapterLine* line = PopLine();
    if (!line)
        return;
    int const own = m_Data ? m_Data->INDEX : 0;
    line->UpdateUI(own, index, isSelect);
    // The line is shown only when this node is cleared and the target is active at this moment; a
    // target shown later does not bring it back by itself.
    if (DataManager::Instance().IsClearEpisodeData(own) && IsActiveSlot(index))
        line->Show();
    else
        line->Hide();
    // Hidden lines are kept as well, so DisposeObject reaches them too.
    m_ListOfChapterLine.emplace_back(line);
}

void UIChapterBaseSlot::UpdateRectPosition(std::optional<float> x, std::optional<float> y)
{
    engine::RectTransform* rect = CacheRectTransform();
    if (!rect)
        return;
    // Both anchors go to the content's top-left corner, from which the position is then measured.
    // An omitted coordinate becomes 0 instead of keeping its present value.
    rect->SetAnchorMin(kANCHORS);
    rect->SetAnchorMax(kANCHORS);
    rect->SetAnchoredPosition({ x.value_or(0), y.value_or(0) });
}

bool UIChapterBaseSlot::IsActiveSlot(int index) const
{
    UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>();
    UIChapterBaseSlot* slot = map ? map->GetChapterSlot(index) : nullptr;
    return slot && slot->GetSceneObject().ActiveSelf();
}

engine::Vec2 UIChapterBaseSlot::AnchoredPosition() const
{
    engine::RectTransform* rect = CacheRectTransform();
    return rect ? rect->AnchoredPosition() : engine::Vec2 {};
}

void UIChapterBaseSlot::PlayFromMap() const
{
    if (!m_Data)
        return;
    // The continuation goes in first: an episode that cannot start leaves the story at once, and the map
    // must come back then too.
    StoryManager& director = StoryManager::Instance();
    // The action captures nothing, so it still works if this node is gone by the time the episode
    // ends.
    director.SetFinishAction([] { UIInstanceManager::Instance().Notify<UIChapterMap>(UIChapterMap::kNOTIFY::UpdateMap); });
    UIInstanceManager::Instance().Hide<UIChapterMap>();
    director.PlayEpisode(StoryNodes::Get(m_ChapterIndex, m_Data->INDEX), m_ChapterIndex);
}
