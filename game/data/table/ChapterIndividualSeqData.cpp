/*
 * Decides whether a story node may be entered by counting how many of its conditions hold, and
 * collects the failing ones worth reporting. A failing condition is dropped when it belongs to a
 * choice already settled by a sibling episode, which is worked out from the choice rows in
 * TableManager.
 */
#include "game/data/table/ChapterIndividualSeqData.h"

#include "game/manager/TableManager.h"

bool ChapterIndividualSeqData::IsPossibleEnter(std::vector<int> const* tempList) const
{
    if (IF_OR == 0)
        return true;
    int holding = 0;
    for (auto const& condition : IF)
        if (condition.IsPossible(tempList))
            ++holding;
    // With IF_OR 2, two holding conditions out of three are enough; an IF_OR above the size of IF
    // can never be reached.
    return holding >= IF_OR;
}

std::vector<IfData> ChapterIndividualSeqData::GetInadequate(int& count, std::vector<int> const* tempList) const
{
    // Drops by one per holding condition and may pass zero: IF_OR 1 with two holding ends at -1,
    // so zero or less means the node can be entered.
    count = IF_OR;
    std::vector<IfData> missing;
    for (auto const& condition : IF) {
        if (condition.IsPossible(tempList))
            --count;
        else if (!IsSameSelect(condition))
            missing.push_back(condition);
    }
    return missing;
}

bool ChapterIndividualSeqData::IsSameSelect(IfData const& i) const
{
    if (i.NEED_TYPE != IfData::kNEED_TYPE::ClearEpisode)
        return false;
    TableManager& tables = TableManager::Instance();
    SelectData const choice = tables.GetSelectDataByEpisodeIndex(i.NEED_INDEX);
    // INDEX 0 is taken to mean that no choice leads to this episode.
    if (choice.INDEX == 0)
        return false;
    for (auto const& other : tables.GetSelectDataListByGroupCode(choice.GROUP_CODE)) {
        if (other.NEXT_EPISODE_INDEX == i.NEED_INDEX)
            continue;
        for (auto const& condition : IF)
            if (condition.NEED_TYPE == IfData::kNEED_TYPE::ClearEpisode && condition.NEED_INDEX == other.NEXT_EPISODE_INDEX
                && condition.IsPossible())
                return true;
    }
    return false;
}
