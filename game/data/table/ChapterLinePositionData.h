#pragma once

// A connector between two map nodes as the map tools once described it; kept for the table format, unused.
struct ChapterLinePositionData {
    enum class kTYPE : int { Vertical = 0, Horizontal = 1 };

    int START_INDEX { 0 };
    int EndIndex { 0 };
    kTYPE StartType { kTYPE::Vertical };
    kTYPE EndType { kTYPE::Vertical };

    ChapterLinePositionData() = default;
    ChapterLinePositionData(int startIndex, int endIndex, kTYPE startType, kTYPE endType)
        : START_INDEX(startIndex)
        , EndIndex(endIndex)
        , StartType(startType)
        , EndType(endType)
    {
    }

    template<typename F>
    static void Fields(F& field)
    {
        field("START_INDEX", &ChapterLinePositionData::START_INDEX);
        field("EndIndex", &ChapterLinePositionData::EndIndex);
        field("StartType", &ChapterLinePositionData::StartType);
        field("EndType", &ChapterLinePositionData::EndType);
    }
};
