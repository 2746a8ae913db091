#pragma once

#include <vector>

// One entry condition of a story node.
struct IfData {
    enum class kNEED_TYPE : int { None = 0, ClearEpisode = 1, NonClearEpisdoe = 2, AboveFavor = 3, LessFavor = 4 };

    kNEED_TYPE NEED_TYPE { kNEED_TYPE::None };
    // An episode, or a character code (1 for all main characters together).
    int NEED_INDEX { 0 };
    int NEED_QTY { 0 };

    // Episode conditions test tempList (the current route when null); favor conditions always test the
    // favor of the whole current route.
    bool IsPossible(std::vector<int> const* tempList = nullptr) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("NEED_TYPE", &IfData::NEED_TYPE);
        field("NEED_INDEX", &IfData::NEED_INDEX);
        field("NEED_QTY", &IfData::NEED_QTY);
    }
};
