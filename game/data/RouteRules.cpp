/*
 * Rebuilds the list of episodes that leads to a chosen one by following the links in the save's
 * records. GetTargetRoute drives it: GetRoute gives a first chain, and for a cleared episode that
 * a condition needs, GetFowardRoute finds the way up to the chain and GetBackRoute the way down to
 * it. The lists run latest episode first until GetTargetRoute reverses the result as its last
 * step.
 */
#include "game/data/RouteRules.h"

#include "game/data/RecordLookup.h"

#include <algorithm>
#include <set>

using RecordLookup::Contains;
using RecordLookup::FindEpisode;

// If 5 has PRE_INDEX 4, 4 has 1 and 1 has 0, starting at 5 with an empty temRoute gives 5, 4, 1.
std::vector<int> RouteRules::GetRoute(Episodes const& episodes, int episodeIndex, std::vector<int> temRoute)
{
    std::set<int> passed(temRoute.begin(), temRoute.end());
    int index = episodeIndex;
    while (index != 0) {
        auto const* record = FindEpisode(episodes, index);
        // A predecessor without a record ends the chain; a 0 on the route would match a favor-exception row.
        if (!record || !passed.insert(index).second)
            break;
        temRoute.push_back(index);
        index = record->PRE_INDEX;
    }
    return temRoute;
}

// With temRoute 5, 4, 1 and links running 2, 3, 4, a start at 2 collects 2 and 3, meets 4 and
// returns 5, 4, 3, 2.
std::vector<int> RouteRules::GetFowardRoute(Episodes const& episodes, int startIndex, std::vector<int> const& temRoute)
{
    std::vector<int> path;
    std::set<int> passed;
    int step = startIndex;
    while (true) {
        auto const* record = FindEpisode(episodes, step);
        if (!record || !passed.insert(step).second)
            return {};
        int next = 0;
        bool found = false;
        for (int candidate : record->NEXT_INDEX) {
            auto const* nextRecord = FindEpisode(episodes, candidate);
            // A candidate on temRoute counts even when its PRE_INDEX names another episode, since
            // a branch may rejoin there. The loop has no break, so the last match wins.
            if (Contains(temRoute, candidate) || (nextRecord && nextRecord->PRE_INDEX == step)) {
                next = candidate;
                found = true;
            }
        }
        if (!found)
            return {};
        path.push_back(step);
        auto meeting = std::find(temRoute.begin(), temRoute.end(), next);
        if (meeting != temRoute.end()) {
            std::vector<int> result(temRoute.begin(), meeting + 1);
            result.insert(result.end(), path.rbegin(), path.rend());
            return result;
        }
        step = next;
    }
}

std::vector<int> RouteRules::GetBackRoute(Episodes const& episodes, int startIndex, std::vector<int> mainList, std::vector<int> disList)
{
    std::vector<int> const unchanged = disList;
    std::set<int> passed(mainList.begin(), mainList.end());
    auto const* record = FindEpisode(episodes, startIndex);
    int step = record ? record->PRE_INDEX : 0;
    while (true) {
        if (step == 0)
            return unchanged;
        auto meeting = std::find(disList.begin(), disList.end(), step);
        if (meeting != disList.end()) {
            // Continuing the example with PRE_INDEX 1 on episode 2: the step 1 is found in 5, 4,
            // 1, the erase leaves 1, and the joined list is 5, 4, 3, 2, 1.
            disList.erase(disList.begin(), meeting);
            // A join that would list an episode twice is no join.
            for (int index : disList)
                if (passed.contains(index))
                    return unchanged;
            mainList.insert(mainList.end(), disList.begin(), disList.end());
            return mainList;
        }
        auto const* stepRecord = FindEpisode(episodes, step);
        if (!stepRecord || !passed.insert(step).second)
            return unchanged;
        mainList.push_back(step);
        step = stepRecord->PRE_INDEX;
    }
}

std::vector<int> RouteRules::GetTargetRoute(Episodes const& episodes, int startIndex, MissingClears const& missingClears)
{
    std::vector<int> chain = GetRoute(episodes, startIndex, {});

    // The conditional episodes are those of the first chain; each is asked against the chain as it grows.
    std::vector<int> const first = chain;
    for (int index : first) {
        // The list is fetched once per index: a join made for one entry changes the chain the next
        // entry is matched against, but not the list itself.
        for (int needed : missingClears(index, chain)) {
            auto const* record = FindEpisode(episodes, needed);
            if (!record || record->CLEAR_DT == 0)
                continue;
            std::vector<int> const forward = GetFowardRoute(episodes, needed, chain);
            // An empty forward path does not contain startIndex, so a failed walk leaves the chain
            // as it was.
            if (Contains(forward, startIndex))
                chain = GetBackRoute(episodes, needed, forward, chain);
        }
    }

    std::reverse(chain.begin(), chain.end());
    return chain;
}
