#pragma once

#include <string>
#include <vector>

// One condition of an achievement.
struct AchieveIfData {
    enum class kTYPE : int {
        ClearEpisode = 1,
        ClearChapter = 2,
        CharacterFavor = 3,
        SpendItem = 4,
        EndingAllClear = 5,
        StoryAllClear = 6,
        ObjectAllFind = 7,
    };

    kTYPE TYPE {};
    int INDEX { 0 };
    int QTY { 0 };

    // Whether the player's progress meets this condition; an unknown kind never does.
    bool IsAchieve() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("TYPE", &AchieveIfData::TYPE);
        field("INDEX", &AchieveIfData::INDEX);
        field("QTY", &AchieveIfData::QTY);
    }
};

// An achievement row: every condition of IF must hold; REWARD vote tickets are granted.
struct AchieveData {
    std::string INDEX;
    std::string IMAGE_NAME;
    int TITLE_INDEX { 0 };
    int DESC_INDEX { 0 };
    std::vector<AchieveIfData> IF;
    int REWARD { 0 };

    // Every condition holds (true without conditions).
    bool IsAchieve() const;
    // The same, with reward set to REWARD when achieved and to 0 otherwise.
    bool IsAchieve(int& reward) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &AchieveData::INDEX);
        field("IMAGE_NAME", &AchieveData::IMAGE_NAME);
        field("TITLE_INDEX", &AchieveData::TITLE_INDEX);
        field("DESC_INDEX", &AchieveData::DESC_INDEX);
        field("IF", &AchieveData::IF);
        field("REWARD", &AchieveData::REWARD);
    }
};
