#pragma once

#include "game/data/user/ServerData.h"
#include "game/data/user/SettingData.h"
#include "game/data/user/UserData.h"
#include "game/data/user/UserSaveFile.h"

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/Json.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    static constexpr int kTEXT_UNREADABLE_SAVE_QUIT = 5301;
    static constexpr int kTEXT_UNREADABLE_SAVE_START_OVER = 5300;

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

    void DisposeObject() override;

private:
    UserSaveWriter* FileLock();
    static void KeepUnreadableCopies(std::initializer_list<std::string_view> names);
    static void RemoveStaleTemporaryFiles(UserSaveFile::Paths const& paths);
    static void AskByPopup(std::function<void()> quit, std::function<void()> startOver);

    std::optional<SettingData> m_SettingData;
    std::unique_ptr<ServerData> m_ServerData;
    std::unique_ptr<UserData> m_UserData;
    std::optional<std::string> m_Password;
    // Off after the files were removed, and for a run that has no key to write them with.
    bool m_SaveAllowed { false };
    bool m_WaitingForAnswer { false };
    AskUnreadableSave m_AskUnreadableSave;
};
