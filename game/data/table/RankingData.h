#pragma once

#include "game/data/table/IndexData.h"

#include <vector>

// A character of the ranking, shown once one of its UNLOCK episodes is cleared.
struct RankingData {
    int CHAR_CODE { 0 };
    std::vector<IndexData> UNLOCK;

    bool IsUnLock() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_CODE", &RankingData::CHAR_CODE);
        field("UNLOCK", &RankingData::UNLOCK);
    }
};
