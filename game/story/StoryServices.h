#pragma once

#include "game/story/IStoryServices.h"

// The story's services in the game: achievements through AchieveManager, album scenes won during the story
// through the reward popup, the chat's read lines through the chat engine.
class StoryServices : public RecordingStoryServices {
public:
    void CheckAchievements(std::initializer_list<kCONDITION> types) override;
    void ShowCutsceneReward(int itemCode) override;
    bool ContinueAfterRewardPopup(std::function<void()> callback) override;
    void SaveChatData() override;
};
