/*
 * Describes the item rewards of a chapter as plain rows, whose Fields functions pair each key with
 * a member so that one visitor template can walk different row types.
 */
#pragma once

#include <vector>

struct ItemQtyData {
    int ITEM_CODE { 0 };
    int QTY { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("ITEM_CODE", &ItemQtyData::ITEM_CODE);
        field("QTY", &ItemQtyData::QTY);
    }
};

// Items granted once a chapter has IF cleared episodes.
struct ChapterRewardData {
    int INDEX { 0 };
    int CHAPTER_INDEX { 0 };
    int IF { 0 };
    // Every entry carries its own quantity, so one reward row can grant several different items.
    std::vector<ItemQtyData> REWARD;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ChapterRewardData::INDEX);
        field("CHAPTER_INDEX", &ChapterRewardData::CHAPTER_INDEX);
        field("IF", &ChapterRewardData::IF);
        field("REWARD", &ChapterRewardData::REWARD);
    }
};
