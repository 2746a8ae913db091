#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterPositionData.h"

#include <utility>
#include <vector>

// One chapter's nodes and map positions, joined in memory when the tables load.
struct ChapterDetailSeqData {
    int CHAPTER { 0 };
    std::vector<ChapterIndividualSeqData> SEQ_DATA;
    std::vector<ChapterPositionData> POSITION_DATA;

    ChapterDetailSeqData(int chapter, std::vector<ChapterIndividualSeqData> seqData, std::vector<ChapterPositionData> positionData)
        : CHAPTER(chapter)
        , SEQ_DATA(std::move(seqData))
        , POSITION_DATA(std::move(positionData))
    {
    }
};
