#pragma once

#include "game/story/IStoryServices.h"

// The story's services as far as the game has them: achievements through AchieveManager, album scenes won
// during the story through the reward popup, the chat's read lines through the chat engine. Analytics and
// the advertisement are still only recorded.
class StoryServices : public RecordingStoryServices {
public:
    void CheckAchievements(std::initializer_list<kCONDITION> types) override;
    void ShowCutsceneReward(int itemCode) override;
    bool ContinueAfterRewardPopup(std::function<void()> callback) override;
    void SaveChatData() override;
};
