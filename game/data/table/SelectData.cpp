/*
 * Resolves where a choice leads and recognises rows that only carry favor changes.
 */
#include "game/data/table/SelectData.h"

#include "game/manager/TableManager.h"

int SelectData::GetNextEpisodeIndex() const
{
    if (IF.empty())
        return NEXT_EPISODE_INDEX;
    TableManager& tables = TableManager::Instance();
    // The first node returned whose conditions hold on the current route wins, so the list's order
    // decides between several open nodes.
    for (auto const& node : tables.GetChapterIndividualSeqDataList(tables.GetProgress().GetRunningChapterIndex(), IF))
        if (node.IsPossibleEnter())
            return node.INDEX;
    return NEXT_EPISODE_INDEX;
}

bool SelectData::IsExceptionFavorReward() const
{
    return BUTTON_STRING == 0 && NEXT_EPISODE_INDEX == 0 && IF.empty();
}
