#pragma once

#include "game/data/user/UserStoryEpisodeData.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Small look-ups over the save's records, shared by the managers that read them.
namespace RecordLookup {

inline bool Contains(std::vector<int> const& list, int value) { return std::ranges::find(list, value) != list.end(); }

// The record of the episode, or null.
inline UserStoryEpisodeData const* FindEpisode(std::vector<UserStoryEpisodeData> const& episodes, int index)
{
    auto it = std::ranges::find_if(episodes, [index](UserStoryEpisodeData const& e) { return e.INDEX == index; });
    return it == episodes.end() ? nullptr : &*it;
}

inline UserStoryEpisodeData* FindEpisode(std::vector<UserStoryEpisodeData>& episodes, int index)
{
    auto it = std::ranges::find_if(episodes, [index](UserStoryEpisodeData const& e) { return e.INDEX == index; });
    return it == episodes.end() ? nullptr : &*it;
}

// Now, in milliseconds since the epoch (UTC): the unit of every time stamp in the save.
std::int64_t NowUtcMilliseconds();

}
