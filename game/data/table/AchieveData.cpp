/*
 * Tests achievement rows against the player's progress held by DataManager. A row asks its
 * conditions in order and stops at the first that fails; each condition picks its question by
 * TYPE, and INDEX and QTY mean what that kind needs.
 */
#include "game/data/table/AchieveData.h"

#include "game/manager/DataManager.h"

#include <algorithm>

bool AchieveIfData::IsAchieve() const
{
    DataManager const& data = DataManager::Instance();
    switch (TYPE) {
    case kTYPE::ClearEpisode:
        return data.IsIncludeCurrentRoute(INDEX);
    case kTYPE::ClearChapter:
        return data.IsClearChapter(INDEX);
    case kTYPE::CharacterFavor: {
        // Unlike the entry conditions of the tables, code 1 is no stand-in for every character here.
        auto const favor = data.GetRouteFavor();
        auto it = std::find_if(favor.begin(), favor.end(), [this](auto const& entry) { return entry.CHAR_CODE == INDEX; });
        // A character without a favor entry counts as 0, so a QTY of 0 is met even then.
        return (it == favor.end() ? 0 : it->QTY) >= QTY;
    }
    case kTYPE::SpendItem:
        return data.IsSpendItemQty(INDEX, QTY);
    case kTYPE::EndingAllClear:
        return data.IsCheckEndingAllClear();
    case kTYPE::StoryAllClear:
        return data.IsCheckStoryAllClear();
    case kTYPE::ObjectAllFind:
        return data.IsCheckObjectAllFind();
    }
    // Reached only by a TYPE value outside the enumeration, which table data could carry.
    return false;
}

bool AchieveData::IsAchieve() const
{
    return std::all_of(IF.begin(), IF.end(), [](AchieveIfData const& condition) { return condition.IsAchieve(); });
}

bool AchieveData::IsAchieve(int& reward) const
{
    bool const achieved = IsAchieve();
    // Written on failure too, so the caller's earlier value does not survive.
    reward = achieved ? REWARD : 0;
    return achieved;
}
