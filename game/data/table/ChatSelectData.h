/*
 * Describes a chat reply as a plain row holding its group, its button, a list of following codes
 * and a single favor change, listed key by key for a visitor.
 */
#pragma once

#include "game/data/table/IndexData.h"
#include "game/data/table/RewardData.h"

#include <vector>

// One reply of a chat choice group.
struct ChatSelectData {
    int GROUP_CODE { 0 };
    int BUTTON_INDEX { 0 };
    std::vector<IndexData> NEXT;
    RewardData REWARD;

    template<typename F>
    static void Fields(F& field)
    {
        field("GROUP_CODE", &ChatSelectData::GROUP_CODE);
        field("BUTTON_INDEX", &ChatSelectData::BUTTON_INDEX);
        field("NEXT", &ChatSelectData::NEXT);
        field("REWARD", &ChatSelectData::REWARD);
    }
};
