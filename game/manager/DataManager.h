#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/RewardData.h"
#include "game/data/user/ServerData.h"
#include "game/data/user/SettingData.h"
#include "game/data/user/UserData.h"
#include "game/data/user/UserSaveFile.h"

#include "game/manager/IProgressStory.h"
#include "game/manager/StoryDataProgressStory.h"

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/Json.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UserSaveWriter;

// Owner of the player's records: the settings (preference store), the server configuration of this run
// (memory only) and the progress (the encrypted save file). It loads the save with its fallbacks, writes it
// after every change through one ordered queue off the main thread, and writes it once more at quit.
//
// The progress queries and changes built on these records are further members of this class, kept in
// their own source files beside this one.
class DataManager : public Varnock::SingletonGameObject<DataManager> {
public:
    // Sub-folder of the save inside the data folder; the files sit directly in it.
    static constexpr std::string_view kCLOUD_PATH = "";
    static constexpr std::string_view kUSER_SAVEFILE_NAME = UserSaveFile::kUSER_SAVEFILE_NAME;
    static constexpr std::string_view kUSER_SAVEFILE_NAME_BACKUP = UserSaveFile::kUSER_SAVEFILE_NAME_BACKUP;
    static constexpr std::string_view kUSER_SAVEFILE_NAME_DEBUG = UserSaveFile::kUSER_SAVEFILE_NAME_DEBUG;

    // Local texts of the question asked when neither save file can be read.
    static constexpr int kTEXT_UNREADABLE_SAVE_TITLE = 5509;
    static constexpr int kTEXT_UNREADABLE_SAVE_BODY = 5510;
    static constexpr int kTEXT_UNREADABLE_SAVE_QUIT = 5505;
    static constexpr int kTEXT_UNREADABLE_SAVE_START_OVER = 9202;

    // Local texts of the notice that progress cannot be written (title, body).
    static constexpr int kTEXT_SAVE_FAILED_TITLE = 9200;
    static constexpr int kTEXT_SAVE_FAILED_BODY = 9201;

    // Marker of the route repair of the fourth chapter's branch.
    static constexpr int kROUTE_FIX_240906 = 240906;

    // How long the quit save waits for the disk before the process is let go.
    static constexpr std::chrono::milliseconds kQUIT_SAVE_WAIT { 5000 };

    // Asks the player what to do when neither save file can be read: quit the game or start over. The
    // answer may come later (from a popup); exactly one of the two is to be called.
    using AskUnreadableSave = std::function<void(std::function<void()> quit, std::function<void()> startOver)>;

    // Settings: loaded from the preferences on first use (defaults when nothing or nothing readable is
    // stored). The reference is the record itself; SetSettingData stores a change at once.
    SettingData& GetSettingData();
    void SetSettingData(SettingData const& data);

    // Null until the backend has answered.
    ServerData const* GetServerData() const { return m_ServerData.get(); }
    // Null until the load has finished (or the player has answered the unreadable-save question).
    UserData* GetUserData() { return m_UserData.get(); }
    UserData const* GetUserData() const { return m_UserData.get(); }
    bool HasUserData() const { return m_UserData != nullptr; }
    // Replaces the save and writes it.
    void SetUserSave(UserData data);

    // Start-up and restart: the settings are read again, then the save, then the quit save is registered
    // and the one-time repairs run.
    void Initialization();

    void LoadUserData(std::function<void()> action);
    // The first-run save: episode 10000 entered now and on the route, chapter 1 open.
    static UserData InitUserData();
    static std::filesystem::path GetCloudDataPath(std::string_view fileName);
    std::string const& GetPassword();

    // Queues a write of the save as it is now; returns at once.
    void SaveUserDataAsync();
    // The quit save: writes the save as it is now after every save still queued, waiting for the disk at
    // most kQUIT_SAVE_WAIT.
    void SaveUserData();
    // Waits until every save handed in so far is on the disk; false when the time ran out.
    bool WaitForSaves(std::chrono::milliseconds timeout);

    // Deletes the save files; until the next load nothing writes them again, and saves already queued or
    // running write nothing. False when a file could not be deleted.
    bool RemoveUserData();

    void CheckAndFix() { Check_240906(); }
    void Check_240906();

    // Maps the server configuration into ServerData: the top-level fields, then this platform's record
    // ("AOS"), whose version list gives this build's entry and whose other fields win.
    void SetServerData(engine::Json node);
    static std::optional<VersionData> ParseToVersionData(engine::Json const& versionNode);

    // Replaces how the player is asked when neither save file can be read.
    void SetAskUnreadableSave(AskUnreadableSave ask) { m_AskUnreadableSave = std::move(ask); }
    // True while that question waits for an answer.
    bool IsWaitingForAnswer() const { return m_WaitingForAnswer; }

    // Tells the player that progress cannot be written; the default shows the shared popup (or a toast when
    // the popup is busy with another question).
    using ReportSaveFailure = std::function<void()>;
    void SetReportSaveFailure(ReportSaveFailure report) { m_ReportSaveFailure = std::move(report); }

    // ---- Progress: episodes, route and chapters ----

    enum class kSTORY_ENTER_TYPE : int { Auto = 0, Target = 1, Epilogue = 2 };

    UserStoryEpisodeData GetStoryEpisodeData(int index) const;
    std::vector<UserStoryEpisodeData> const& GetStoryEpisodeDataList() const;
    UserStoryEpisodeData const& GetCurrentEpisodeData() const;
    bool IsEnterEpisodeData(int index) const;
    bool IsClearEpisodeData(int index) const;
    bool IsPlayNextEpisodeInCurrentEpisode(int currentIndex, int nextIndex) const;
    bool IsIncludeCurrentRoute(int index) const;
    // Whether nextIndex follows the first occurrence of index on the route; isSelect passes over one entry
    // between them (a choice node).
    bool IsIncludeCurrentRoute(int index, int nextIndex, bool isSelect) const;
    // The video of the nearest earlier episode on the route that has one.
    std::string GetBeforeVideoFile(ChapterIndividualSeqData const& data) const;
    bool IsPossibleChapter(int chapterIndex) const;
    bool IsClearChapter(int chapterIndex) const;
    bool IsPossibleEndingChapter() const;
    int GetClearEpilougeNumber(int chapterIndex) const;
    // Cleared nodes of the chapter, choices and epilogues left out.
    int GetClearEpisodeCount(int chapterIndex) const;
    bool IsCheckEndingAllClear() const;
    bool IsCheckStoryAllClear() const;

    // The route rebuilt for entering a chosen episode, first episode first. The other three are its steps;
    // their lists run from the target backwards.
    std::vector<int> GetTargetRoute(int startIndex) const;
    std::vector<int> GetRoute(int episodeIndex, std::vector<int> temRoute) const;
    std::vector<int> GetFowardRoute(int startIndex, std::vector<int> const& temRoute) const;
    std::vector<int> GetBackRoute(int startIndex, std::vector<int> mainList, std::vector<int> disList) const;

    void SetEnterStory(int index, kSTORY_ENTER_TYPE enterType);
    void SetClearStory(int index);
    void SetClearStory(int index, int nextIndex);
    // Grants the episode's reward items the player does not own yet.
    void SetClearStoryReward(int index);
    void SetChapterPossibleEnter(int chapterIndex);
    void SetChapterClear(int chapterIndex);
    // Enters and clears the epilogues of the running chapter that the route has earned.
    void CheckEpilougePopup();
    void SetEpilogueData(int index);
    bool CheatResetStory(int chapterIndex);
    bool CheatAllClearStory(int chapterIndex);

    // ---- Progress: favor, items, rewards, achievements, found objects, chat ----

    // Favor per main character earned by the route, in first-seen order; only CHAR_CODE and QTY are filled.
    std::vector<RewardData> GetRouteFavor() const;
    // From the chapter's first episode on (the whole route when it is not on it).
    std::vector<RewardData> GetRouteFavor(int chapterInedx) const;
    std::vector<RewardData> GetFavorRewardData(std::vector<int> const& routeList) const;
    static bool IsMainCharacter(int charIndex);

    void AddItemQty(int itemCode, int qty);
    void RemoveItemQty(int itemCode, int qty);
    int GetItemQty(int itemCode) const;
    bool HasItemQty(int itemCode, int qty) const;
    bool IsSpendItemQty(int itemCode, int qty) const;
    bool IsNewItem(int itemCode) const;
    void ShowItem(int itemCode);

    void UserGetChapterReward(int chapterIndex, int index);
    bool IsChapterRewarded(int index) const;

    bool IsAchievement(std::string_view id) const;
    void SetAchievement(std::string_view id);
    int GetClearAchievementCount() const;
    std::int64_t GetAchievementClearDT(std::string_view id) const;
    static std::int64_t GetCurrentUtcDT();
    void CheatResetAchievement();

    // Notes a found spot without saving; the next saving change writes it. False when already found.
    bool SetObjectFind(int index);
    bool IsFindObject(int index) const;
    bool IsCheckObjectAllFind() const;

    UserChatData GetChatData(int charIndex, int episodeIndex) const;
    bool IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const;
    void SetChatData(int charIndex, int episodeIndex, std::vector<int> chatList);

    bool GetIsPromotionEmailRegistered() const;
    void SetIsPromotionEmailRegistered(bool registered);

    // The story player and reward widgets the rules talk to; a recording stand-in until the real one is
    // installed.
    IProgressStory& GetProgressStory() { return *m_ProgressStory; }
    IProgressStory const& GetProgressStory() const { return *m_ProgressStory; }
    void SetProgressStory(std::unique_ptr<IProgressStory> story) { m_ProgressStory = std::move(story); }
    // Lets the table rules read this save's route, favor, clears, chat lines and items.
    void InstallTableProgress();

    void DisposeObject() override;

private:
    UserStoryEpisodeData* FindEpisodeRecord(int index);
    UserStoryEpisodeData const* FindEpisodeRecord(int index) const;
    // The save's episode records; empty before the load.
    std::vector<UserStoryEpisodeData> const& Episodes() const;
    UserChapterData* FindChapter(int chapterIndex);
    UserChapterData const* FindChapter(int chapterIndex) const;
    UserItemData* FindItem(int itemCode);
    UserItemData const* FindItem(int itemCode) const;
    // CURRENT_EPISODE is a copy; it follows its record after a change.
    void SyncCurrentEpisode();
    UserSaveWriter* FileLock();
    static void AskByPopup(std::function<void()> quit, std::function<void()> startOver);
    static void ReportSaveFailureByPopup();
    // Called on the main thread with the result of each asynchronous save.
    void OnSaveResult(int result);

    std::optional<SettingData> m_SettingData;
    std::unique_ptr<ServerData> m_ServerData;
    std::unique_ptr<UserData> m_UserData;
    std::optional<std::string> m_Password;
    // Off after the files were removed, and for a run that has no key to write them with.
    bool m_SaveAllowed { false };
    bool m_WaitingForAnswer { false };
    AskUnreadableSave m_AskUnreadableSave;
    ReportSaveFailure m_ReportSaveFailure;
    // The player has been told about the failures since the last save that reached the disk.
    bool m_IsSaveFailureReported { false };
    std::unique_ptr<IProgressStory> m_ProgressStory { std::make_unique<StoryDataProgressStory>() };
};
