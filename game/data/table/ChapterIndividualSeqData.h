#pragma once

#include "game/data/table/IfData.h"
#include "game/data/table/IndexData.h"

#include <string>
#include <vector>

// A story node of a chapter. A node made by the constructor (INDEX 0, empty lists) is the lookups' "no node".
struct ChapterIndividualSeqData {
    enum class kTYPE : int {
        Nomal = 1,
        Thumbnail = 2,
        Select = 3,
        Object = 4,
        Chat = 5,
        ChapterFinish = 6,
        MainStoryFinish = 7,
        Epilogue = 8,
        Ending = 9,
    };

    int INDEX { 0 };
    int STRING_INDEX { 0 };
    std::string THUMBNAIL;
    kTYPE TYPE {};
    std::string VIDEO_FILE;
    bool IF_AD_IS { false };
    std::vector<IndexData> NEXT;
    // How many of the conditions must hold.
    int IF_OR { 0 };
    std::vector<IfData> IF;
    std::vector<IndexData> REWARD;

    bool IsPossibleEnter(std::vector<int> const* tempList = nullptr) const;
    // The conditions that do not hold, leaving out the untaken alternatives of one choice; count ends as
    // IF_OR less the number of conditions that hold.
    std::vector<IfData> GetInadequate(int& count, std::vector<int> const* tempList = nullptr) const;
    // Whether condition i names one alternative of a choice whose other alternative, also named by this
    // node, was taken on the current route.
    bool IsSameSelect(IfData const& i) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ChapterIndividualSeqData::INDEX);
        field("STRING_INDEX", &ChapterIndividualSeqData::STRING_INDEX);
        field("THUMBNAIL", &ChapterIndividualSeqData::THUMBNAIL);
        field("TYPE", &ChapterIndividualSeqData::TYPE);
        field("VIDEO_FILE", &ChapterIndividualSeqData::VIDEO_FILE);
        field("IF_AD_IS", &ChapterIndividualSeqData::IF_AD_IS);
        field("NEXT", &ChapterIndividualSeqData::NEXT);
        field("IF_OR", &ChapterIndividualSeqData::IF_OR);
        field("IF", &ChapterIndividualSeqData::IF);
        field("REWARD", &ChapterIndividualSeqData::REWARD);
    }
};
