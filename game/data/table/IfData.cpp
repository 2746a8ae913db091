/*
 * Judges one entry condition against a list of episodes or the route favor, both read from the
 * progress object held by TableManager.
 */
#include "game/data/table/IfData.h"

#include "game/manager/TableManager.h"

#include <algorithm>

bool IfData::IsPossible(std::vector<int> const* tempList) const
{
    ITableProgress const& progress = TableManager::Instance().GetProgress();
    std::vector<int> const& route = tempList ? *tempList : progress.GetCurrentRoute();
    bool const onRoute = std::find(route.begin(), route.end(), NEED_INDEX) != route.end();
    switch (NEED_TYPE) {
    case kNEED_TYPE::ClearEpisode:
        return onRoute;
    case kNEED_TYPE::NonClearEpisdoe:
        return !onRoute;
    case kNEED_TYPE::AboveFavor:
        // Both favor bounds are inclusive: a favor of 10 against NEED_QTY 10 satisfies AboveFavor
        // and LessFavor alike.
        return progress.GetRouteFavorOf(NEED_INDEX) >= NEED_QTY;
    case kNEED_TYPE::LessFavor:
        return progress.GetRouteFavorOf(NEED_INDEX) <= NEED_QTY;
    // None and values outside the enum count as met.
    default:
        return true;
    }
}
