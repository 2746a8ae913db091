#pragma once

#include "game/data/user/UserStoryEpisodeData.h"

#include <vector>

struct UserStoryData {
    // The episode entered last. It is stored as a record of its own, so after a load it is a copy of its
    // EPISODE_DATA entry; readers go by its INDEX only.
    UserStoryEpisodeData CURRENT_EPISODE;
    // One record per entered episode, in order of first entry.
    std::vector<UserStoryEpisodeData> EPISODE_DATA;
    // The episodes of the present play-through in play order.
    std::vector<int> CURRENT_ROUTE;

    bool operator==(UserStoryData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CURRENT_EPISODE", &UserStoryData::CURRENT_EPISODE);
        field("EPISODE_DATA", &UserStoryData::EPISODE_DATA);
        field("CURRENT_ROUTE", &UserStoryData::CURRENT_ROUTE);
    }
};
