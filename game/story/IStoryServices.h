#pragma once

#include "game/data/table/AchieveData.h"
#include "game/data/table/SelectData.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What the story player asks of the services around it: the achievement check, the analytics events, the
// interstitial advertisement, the chat's read lines and the reward popup. Each service installs its own
// answer as it joins the game; RecordingStoryServices answers in the meantime and keeps one ordered log, so
// the story can be checked for what it asked and when.
class IStoryServices {
public:
    using kCONDITION = AchieveIfData::kTYPE;

    virtual ~IStoryServices() = default;

    virtual void CheckAchievements(std::initializer_list<kCONDITION> types) = 0;
    virtual void EpisodeStart(int episodeIndex) = 0;
    virtual void EpisodeEnd(int episodeIndex) = 0;
    // The player took a choice (by touch or by the countdown).
    virtual void SelectChoice(SelectData const& selectData) = 0;
    // A chapter's results were shown; logName is the chapter row's LOG_NAME.
    virtual void ChapterClear(std::string const& logName) = 0;
    // Calls back once the advertisement is over (at once when there is none).
    virtual void ShowInterstitial(std::function<void()> callback) = 0;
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
    void EpisodeStart(int episodeIndex) override { Note("EpisodeStart " + std::to_string(episodeIndex)); }
    void EpisodeEnd(int episodeIndex) override { Note("EpisodeEnd " + std::to_string(episodeIndex)); }
    void SelectChoice(SelectData const& selectData) override { Note("SelectChoice " + std::to_string(selectData.INDEX)); }
    void ChapterClear(std::string const& logName) override { Note("ChapterClear " + logName); }
    void ShowInterstitial(std::function<void()> callback) override
    {
        Note("Interstitial");
        callback();
    }
    void SaveChatData() override { Note("SaveChatData"); }
    void ShowCutsceneReward(int itemCode) override { Note("CutsceneReward " + std::to_string(itemCode)); }
    bool ContinueAfterRewardPopup(std::function<void()> callback) override;

    // Each request as one line, in the order asked: "EpisodeStart 10000", "Achievements 1,2,3,5,6", ...
    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    // A reward popup that tests open and close by hand.
    void SetRewardPopupOpen(bool open) { m_IsRewardPopupOpen = open; }
    // Closes the pretend popup and runs what waited for it.
    void CloseRewardPopup();

private:
    void Note(std::string line) { m_Log.push_back(std::move(line)); }

    std::vector<std::string> m_Log;
    bool m_IsRewardPopupOpen { false };
    std::function<void()> m_AfterRewardPopup;
};
