/*
 * Answers favor and route questions from the lists the concrete progress class returns.
 */
#include "game/data/table/ITableProgress.h"

#include <algorithm>

int ITableProgress::GetRouteFavorOf(int charCode) const
{
    int sum = 0;
    for (auto const& entry : GetRouteFavor()) {
        // With entries 2:10 and 3:-4, code 1 gives 6, code 2 gives 10 and code 5 gives 0.
        if (charCode == 1)
            sum += entry.QTY;
        else if (entry.CHAR_CODE == charCode)
            return entry.QTY;
    }
    return sum;
}

bool ITableProgress::IsOnCurrentRoute(int episodeIndex) const
{
    auto const& route = GetCurrentRoute();
    return std::find(route.begin(), route.end(), episodeIndex) != route.end();
}
