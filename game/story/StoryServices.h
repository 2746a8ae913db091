#pragma once

#include "game/story/IStoryServices.h"

// The story's services as far as the game has them: achievements through AchieveManager, album scenes won
// during the story through the reward popup. Analytics, the advertisement and the chat's read lines are
// still only recorded.
class StoryServices : public RecordingStoryServices {
public:
    void CheckAchievements(std::initializer_list<kCONDITION> types) override;
    void ShowCutsceneReward(int itemCode) override;
    bool ContinueAfterRewardPopup(std::function<void()> callback) override;
};
