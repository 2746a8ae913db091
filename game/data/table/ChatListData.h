#pragma once

#include "game/data/table/IndexData.h"

#include <vector>

// The characters who chat in one episode.
struct ChatListData {
    int EPISODE_INDEX { 0 };
    std::vector<IndexData> CHARACTER;

    template<typename F>
    static void Fields(F& field)
    {
        field("EPISODE_INDEX", &ChatListData::EPISODE_INDEX);
        field("CHARACTER", &ChatListData::CHARACTER);
    }
};
