#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"

// Where a node sits on its chapter map (anchored position).
struct ChapterPositionData {
    int INDEX { 0 };
    float X { 0 };
    float Y { 0 };
    ChapterIndividualSeqData::kTYPE TYPE {};

    ChapterPositionData() = default;
    ChapterPositionData(int index, float x, float y, ChapterIndividualSeqData::kTYPE type)
        : INDEX(index)
        , X(x)
        , Y(y)
        , TYPE(type)
    {
    }

    // The authoring tool writes X, Y, INDEX, TYPE in this order.
    template<typename F>
    static void Fields(F& field)
    {
        field("X", &ChapterPositionData::X);
        field("Y", &ChapterPositionData::Y);
        field("INDEX", &ChapterPositionData::INDEX);
        field("TYPE", &ChapterPositionData::TYPE);
    }
};
