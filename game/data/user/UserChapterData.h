/*
 * The save's record of one chapter: its entry and clear flags and the rewards taken, each listed
 * by Fields under its JSON key.
 */
#pragma once

#include <vector>

struct UserChapterData {
    int CHAPTER_INDEX { 0 };
    bool IS_CLEAR { false };
    bool IS_POSSIBLE_ENTER { false };
    // The chapter-map reward rows already taken.
    std::vector<int> CHAPTER_REWARD;

    UserChapterData() = default;
    // A chapter made this way starts uncleared with no rewards taken, through the members' own
    // defaults.
    UserChapterData(int chapterIndex, bool isPossibleEnter)
        : CHAPTER_INDEX(chapterIndex)
        , IS_POSSIBLE_ENTER(isPossibleEnter)
    {
    }

    bool operator==(UserChapterData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAPTER_INDEX", &UserChapterData::CHAPTER_INDEX);
        field("IS_CLEAR", &UserChapterData::IS_CLEAR);
        field("IS_POSSIBLE_ENTER", &UserChapterData::IS_POSSIBLE_ENTER);
        field("CHAPTER_REWARD", &UserChapterData::CHAPTER_REWARD);
    }
};
