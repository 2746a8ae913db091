#pragma once

#include <cstdint>
#include <vector>

// What the save knows about one entered episode. Times are milliseconds since 1970-01-01 UTC, 0 = never.
struct UserStoryEpisodeData {
    // 0 marks the empty record handed out for an episode that has none.
    int INDEX { 0 };
    // The episode played right before this one, 0 for none.
    int PRE_INDEX { 0 };
    // Every episode that was continued to from this one.
    std::vector<int> NEXT_INDEX;
    std::int64_t ENTER_DT { 0 };
    std::int64_t CLEAR_DT { 0 };

    bool operator==(UserStoryEpisodeData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &UserStoryEpisodeData::INDEX);
        field("PRE_INDEX", &UserStoryEpisodeData::PRE_INDEX);
        field("NEXT_INDEX", &UserStoryEpisodeData::NEXT_INDEX);
        field("ENTER_DT", &UserStoryEpisodeData::ENTER_DT);
        field("CLEAR_DT", &UserStoryEpisodeData::CLEAR_DT);
    }
};
