/*
 * Unlocks a ranking character as soon as one listed episode is cleared; an empty list stays
 * locked.
 */
#include "game/data/table/RankingData.h"

#include "game/manager/TableManager.h"

#include <algorithm>

bool RankingData::IsUnLock() const
{
    ITableProgress const& progress = TableManager::Instance().GetProgress();
    return std::any_of(UNLOCK.begin(), UNLOCK.end(), [&](IndexData const& episode) { return progress.IsClearEpisodeData(episode.INDEX); });
}
