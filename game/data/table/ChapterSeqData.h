#pragma once

#include "game/data/table/RewardData.h"

#include <string>
#include <vector>

// A character's affection maximum within one chapter.
struct AffectionData {
    int CHAR { 0 };
    int QTY { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR", &AffectionData::CHAR);
        field("QTY", &AffectionData::QTY);
    }
};

// A chapter of the story, or an ending chapter.
struct ChapterSeqData {
    enum class kTYPE : int { NONE = 0, CHAPTER = 1, ENDING = 2 };

    int INDEX { 0 };
    int TITLE_STRING { 0 };
    std::string LOG_NAME;
    kTYPE TYPE { kTYPE::NONE };
    // 0: the sum of AFFECTION.
    int MAX_AFFECTION { 0 };
    std::vector<AffectionData> AFFECTION;
    // QTY is the favor needed to enter this chapter.
    RewardData IF;

    int GetAffectionMax() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ChapterSeqData::INDEX);
        field("TITLE_STRING", &ChapterSeqData::TITLE_STRING);
        field("LOG_NAME", &ChapterSeqData::LOG_NAME);
        field("TYPE", &ChapterSeqData::TYPE);
        field("MAX_AFFECTION", &ChapterSeqData::MAX_AFFECTION);
        field("AFFECTION", &ChapterSeqData::AFFECTION);
        field("IF", &ChapterSeqData::IF);
    }
};
