#pragma once

#include "game/data/table/IndexData.h"
#include "game/data/table/RewardData.h"

#include <vector>

// One choice of a decision, or (BUTTON_STRING 0, NEXT_EPISODE_INDEX 0, no IF) the favor changes of the
// episode named by GROUP_CODE when it is reached without a choice.
struct SelectData {
    int INDEX { 0 };
    int GROUP_CODE { 0 };
    int BUTTON_STRING { 0 };
    int NEXT_EPISODE_INDEX { 0 };
    float TIMER { 0 };
    bool TIME_OUT { false };
    bool AD_TYPE { false };
    // Nodes of the running chapter that replace NEXT_EPISODE_INDEX when their conditions hold.
    std::vector<IndexData> IF;
    std::vector<RewardData> REWARD;

    int GetNextEpisodeIndex() const;
    bool IsExceptionFavorReward() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &SelectData::INDEX);
        field("GROUP_CODE", &SelectData::GROUP_CODE);
        field("BUTTON_STRING", &SelectData::BUTTON_STRING);
        field("NEXT_EPISODE_INDEX", &SelectData::NEXT_EPISODE_INDEX);
        field("TIMER", &SelectData::TIMER);
        field("TIME_OUT", &SelectData::TIME_OUT);
        field("AD_TYPE", &SelectData::AD_TYPE);
        field("IF", &SelectData::IF);
        field("REWARD", &SelectData::REWARD);
    }
};
