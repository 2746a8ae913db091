/*
 * Looks up the steps out of a search scene and judges whether the search is complete. A scene is
 * complete when its own required spots are found and the scenes behind its close-ups and moves are
 * complete too, so the check recurses through TableManager. The list of scenes under evaluation is
 * shared down the recursion to stop loops.
 */
#include "game/data/table/ObjectData.h"

#include "game/manager/TableManager.h"

#include <algorithm>

NextActionData ObjectData::GetNextActionData(int nextIndex) const
{
    for (auto const& action : NEXT)
        if (action.NEXT_INDEX == nextIndex)
            return action;
    // The empty action has NEXT_INDEX 0 and a TYPE outside the enum; IsContainNextActionData tells
    // a miss from a match.
    return {};
}

bool ObjectData::IsContainNextActionData(int nextIndex) const
{
    return std::any_of(NEXT.begin(), NEXT.end(), [&](NextActionData const& action) { return action.NEXT_INDEX == nextIndex; });
}

int ObjectData::GetRequiredSearchCount() const
{
    // Counted once and kept, so a change to NEXT after the first call would not show in the
    // result.
    if (m_RequiredCount < 0)
        m_RequiredCount = static_cast<int>(std::count_if(NEXT.begin(), NEXT.end(),
            [](NextActionData const& action) { return action.TYPE == NextActionData::kTYPE::REQUIRED_SEARCH; }));
    return m_RequiredCount;
}

int ObjectData::GetClearRequiredSearchCount() const
{
    ITableProgress const& progress = TableManager::Instance().GetProgress();
    return static_cast<int>(std::count_if(NEXT.begin(), NEXT.end(), [&](NextActionData const& action) {
        return action.TYPE == NextActionData::kTYPE::REQUIRED_SEARCH && progress.IsSearchObject(action.NEXT_INDEX);
    }));
}

bool ObjectData::IsClearRequiredSearch() const
{
    std::vector<int> underEvaluation;
    return IsClearRequiredSearch(underEvaluation);
}

bool ObjectData::IsClearRequiredSearch(std::vector<int>& underEvaluation) const
{
    // A scene reached again through a loop of close-ups and moves is already being judged further up, where
    // its own spots count; the loop adds nothing and must not recurse forever.
    if (std::find(underEvaluation.begin(), underEvaluation.end(), INDEX) != underEvaluation.end())
        return true;
    // If scene 1 zooms to 2 and 2 moves back to 1, the second visit to 1 returns true, 2 then
    // judges its own spots, and 1 judges its own last.
    underEvaluation.push_back(INDEX);
    bool clear = true;
    for (auto const& action : NEXT) {
        if (action.TYPE != NextActionData::kTYPE::ZOOM && action.TYPE != NextActionData::kTYPE::MOVE)
            continue;
        if (!TableManager::Instance().GetObjectData(action.NEXT_INDEX).IsClearRequiredSearch(underEvaluation)) {
            clear = false;
            break;
        }
    }
    // Must run after the early break as well, so that the list holds only the scenes on the
    // current path.
    underEvaluation.pop_back();
    return clear && GetRequiredSearchCount() == GetClearRequiredSearchCount();
}
