#pragma once

#include "game/data/table/AchieveData.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What the story player asks of the game around it: the achievement check, the chat's read lines and the
// reward popup (analytics and advertisements go to EventManager and AdManager). StoryServices gives the
// game's answers; RecordingStoryServices keeps one ordered log, so the story can be checked for what it
// asked and when.
class IStoryServices {
public:
    using kCONDITION = AchieveIfData::kTYPE;

    virtual ~IStoryServices() = default;

    virtual void CheckAchievements(std::initializer_list<kCONDITION> types) = 0;
    // The running conversation's read lines go into the save.
    virtual void SaveChatData() = 0;
    // An album cut scene won during the story: joins the open reward popup's queue, or opens the popup.
    virtual void ShowCutsceneReward(int itemCode) = 0;
    // When a reward popup is open, the callback runs once it closes and the answer is true; false when none
    // is open, and the callback is dropped.
    virtual bool ContinueAfterRewardPopup(std::function<void()> callback) = 0;
};

class RecordingStoryServices : public IStoryServices {
public:
    void CheckAchievements(std::initializer_list<kCONDITION> types) override;
    void SaveChatData() override { Note("SaveChatData"); }
    void ShowCutsceneReward(int itemCode) override { Note("CutsceneReward " + std::to_string(itemCode)); }
    bool ContinueAfterRewardPopup(std::function<void()> callback) override;

    // Each request as one line, in the order asked: "Achievements 1,2,3,5,6", "SaveChatData", ...
    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    // A reward popup that tests open and close by hand.
    void SetRewardPopupOpen(bool open) { m_IsRewardPopupOpen = open; }
    // Closes the pretend popup and runs what waited for it.
    void CloseRewardPopup();

    // Adds a line of the test's own to the log (what other managers were asked meanwhile).
    void Note(std::string line) { m_Log.push_back(std::move(line)); }

private:
    std::vector<std::string> m_Log;
    bool m_IsRewardPopupOpen { false };
    std::function<void()> m_AfterRewardPopup;
};
