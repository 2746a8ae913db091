#pragma once

// A favor change: shown at a video time, up or down, with the strength of the gauge animation. Chapter rows
// reuse it for the favor needed to enter a chapter.
struct RewardData {
    enum class kTYPE : int { DEFAULT = 0, UP = 1, DOWN = 2 };
    enum class kLEVEL_DIRECTION : int { DEFAULT = 0, LEVEL1 = 1, LEVEL2 = 2, LEVEL3 = 3 };

    float TIME { 0 };
    kTYPE TYPE { kTYPE::DEFAULT };
    kLEVEL_DIRECTION LEVEL { kLEVEL_DIRECTION::DEFAULT };
    int CHAR_CODE { 0 };
    int QTY { 0 };

    // True for a decrease.
    bool GetFavorType() const;
    // Steps of the favor gauge animation.
    int GetFavorLevelCount() const;
    // Whether the current route's favor of CHAR_CODE (1: all main characters) reaches QTY.
    bool IsFavor() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("TIME", &RewardData::TIME);
        field("TYPE", &RewardData::TYPE);
        field("LEVEL", &RewardData::LEVEL);
        field("CHAR_CODE", &RewardData::CHAR_CODE);
        field("QTY", &RewardData::QTY);
    }
};
