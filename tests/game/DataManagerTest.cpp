/*
 * Runs the save system on real files: it puts the main and backup files into a known state, drives
 * DataManager through loading, changing, saving, removing and quitting, and reads the files back.
 * The quantity of one item, read by VotesOf and VotesIn, serves as a serial number that tells
 * which save ended up where. MainWriteGate holds a write halfway so that tests can make calls
 * while a save is running. Saves run in the background, so the tests settle them before looking at
 * the disk. Settings, a one-time route repair and the server configuration are checked on the same
 * singleton.
 */
#include "tests/game/SaveTestSupport.h"

#include "framework/manager/GameManager.h"
#include "framework/preference/PreferenceManager.h"

#include "engine/core/Application.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace save_testing;
using testing_support::TestRuntime;

// Holds every write of the main save file between its temporary file and the rename, until opened.
class MainWriteGate {
public:
    // Installs a hook that gets the target path and answers whether the rename may go ahead; false
    // makes the write fail and leaves the old file in place. The hook captures this, so the gate
    // must outlive the writes it is meant to hold.
    MainWriteGate()
    {
        engine::FileStore::SetInterruptHookForTests([this](std::filesystem::path const& target) {
            // Other targets pass at once and are not counted, so WaitUntilEntered cannot be
            // satisfied by a different file.
            if (target.filename() != DataManager::kUSER_SAVEFILE_NAME)
                return true;
            std::unique_lock lock(m_Mutex);
            ++m_Entered;
            m_Changed.notify_all();
            // The wait releases the mutex, which is what lets Open take it. If the gate is already
            // open the write does not block, as happens after an early Open(false).
            m_Changed.wait(lock, [this] { return m_Open; });
            return m_Pass;
        });
    }
    ~MainWriteGate()
    {
        // Opening first frees a writer that is still held. It also sets m_Pass back to true, so a
        // test that wants a failed write has to settle its saves before the gate goes out of
        // scope.
        Open();
        // Destroying a std::thread that is still joinable ends the program, and this one also uses
        // the gate's mutex.
        if (m_Opener.joinable())
            m_Opener.join();
        engine::FileStore::SetInterruptHookForTests({});
    }

    // Makes sure the save is really running before the test goes on. The count is never reset, so
    // this tells of the first held write, and a failed ASSERT leaves just this helper, not the
    // calling test.
    void WaitUntilEntered()
    {
        std::unique_lock lock(m_Mutex);
        ASSERT_TRUE(m_Changed.wait_for(lock, testing_support::kTHREAD_WAIT, [this] { return m_Entered > 0; }));
    }
    // Both flags change under one lock, so a woken writer sees the verdict that belongs to this
    // opening. The gate stays open from then on.
    void Open(bool pass = true)
    {
        std::scoped_lock lock(m_Mutex);
        m_Open = true;
        m_Pass = pass;
        m_Changed.notify_all();
    }
    // From another thread, for calls that wait on the held write.
    void OpenSoon()
    {
        m_Opener = std::thread([this] {
            // The delay gives the test time to reach its blocking call while the write is still
            // held. Use OpenSoon once per gate: assigning to a thread that is still joinable
            // terminates the program.
            std::this_thread::sleep_for(50ms);
            Open();
        });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Entered { 0 };
    bool m_Open { false };
    bool m_Pass { true };
    std::thread m_Opener;
};

class DataManagerTest : public ::testing::Test {
protected:
    TestRuntime t;
    DataManager& manager { DataManager::Instance() };

    // Waits until the writes are through, then runs one step of the runtime. On a timeout the
    // ASSERT skips the step and returns to the test, which goes on with its own checks.
    void SettleSaves()
    {
        ASSERT_TRUE(manager.WaitForSaves(testing_support::kTHREAD_WAIT));
        t.Step();
    }
};

// ---- records ----

TEST(SaveRecords, WriteTheirKeysInFieldOrderAndReadBackEqual)
{
    TestRuntime t;
    UserData data = DataManager::InitUserData();
    data.STORY_DATA.EPISODE_DATA[0].NEXT_INDEX = { 10001 };
    data.STORY_DATA.EPISODE_DATA[0].CLEAR_DT = 1725580800123;
    // The braces fill fields by position: ITEM_CODE 50, QTY 3, IS_NEW true, SPEND_QTY 2, as the
    // JSON below shows. Swapping fields in the struct would change what this line means.
    data.ITEM_DATA.push_back({ 50, 3, true, 2 });
    data.ACHIEVE_DATA.emplace_back("ACH_01", 1725580800456);
    data.CHAT_DATA.push_back({ 2, 10000, { 1, 2, 3 } });
    data.OBJECT_DATA = { 7, 9 };
    data.CHECK_ROUTE_FIX = { 240906 };
    data.IS_PROMOTION_EMAIL_REGISTERED = true;

    engine::Json const json = engine::ToJson(data);
    std::vector<std::string> keys;
    for (auto const& [key, value] : json.items())
        keys.push_back(key);
    // The expected order is not alphabetical, so a JSON type that sorts its keys would fail here.
    EXPECT_EQ(keys, (std::vector<std::string> { "CHAPTER_DATA", "STORY_DATA", "ITEM_DATA", "ACHIEVE_DATA", "CHAT_DATA",
                        "OBJECT_DATA", "CHECK_ROUTE_FIX", "IS_PROMOTION_EMAIL_REGISTERED" }));
    EXPECT_EQ(UserSaveFile::ToJsonText(data).find('\n'), std::string::npos) << "no indentation";
    // 28 is the length of the expected text, which reaches just into CURRENT_EPISODE to show that
    // it comes first and starts with INDEX.
    EXPECT_EQ(json["STORY_DATA"].dump().substr(0, 28), "{\"CURRENT_EPISODE\":{\"INDEX\":");
    EXPECT_EQ(json["STORY_DATA"]["EPISODE_DATA"][0].dump(),
        "{\"INDEX\":10000,\"PRE_INDEX\":0,\"NEXT_INDEX\":[10001],\"ENTER_DT\":" + std::to_string(data.STORY_DATA.EPISODE_DATA[0].ENTER_DT)
            + ",\"CLEAR_DT\":1725580800123}");
    EXPECT_EQ(json["CHAPTER_DATA"][0].dump(), "{\"CHAPTER_INDEX\":1,\"IS_CLEAR\":false,\"IS_POSSIBLE_ENTER\":true,\"CHAPTER_REWARD\":[]}");
    EXPECT_EQ(json["ITEM_DATA"][0].dump(), "{\"ITEM_CODE\":50,\"QTY\":3,\"IS_NEW\":true,\"SPEND_QTY\":2}");
    EXPECT_EQ(json["ACHIEVE_DATA"][0].dump(), "{\"INDEX\":\"ACH_01\",\"CLEAR_DT\":1725580800456}");
    EXPECT_EQ(json["CHAT_DATA"][0].dump(), "{\"CHAR_CODE\":2,\"EPISODE_INDEX\":10000,\"CHAT_LIST\":[1,2,3]}");

    // Through the file and back.
    WriteSave(MainPath(), data);
    EXPECT_EQ(ReadSave(MainPath()), data);

    // Unknown keys are ignored and missing keys keep their defaults, as older and newer saves need.
    auto partial = engine::ParseRecord<UserData>("{\"OBJECT_DATA\":[4],\"FUTURE_FIELD\":1}");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->OBJECT_DATA, std::vector<int> { 4 });
    EXPECT_TRUE(partial->CHAPTER_DATA.empty());
    EXPECT_FALSE(partial->IS_PROMOTION_EMAIL_REGISTERED);
}

TEST(SaveRecords, TheFirstRunSaveStartsThePrologue)
{
    TestRuntime t;
    UserData const data = DataManager::InitUserData();
    ASSERT_EQ(data.STORY_DATA.EPISODE_DATA.size(), 1u);
    EXPECT_EQ(data.STORY_DATA.EPISODE_DATA[0].INDEX, 10000);
    // Also catches a clock in seconds: that would be near 1.7 billion, a thousand times too small.
    EXPECT_GT(data.STORY_DATA.EPISODE_DATA[0].ENTER_DT, 1700000000000) << "entered now, in UTC milliseconds";
    EXPECT_EQ(data.STORY_DATA.CURRENT_EPISODE, data.STORY_DATA.EPISODE_DATA[0]);
    EXPECT_EQ(data.STORY_DATA.CURRENT_ROUTE, std::vector<int> { 10000 });
    ASSERT_EQ(data.CHAPTER_DATA.size(), 1u);
    EXPECT_EQ(data.CHAPTER_DATA[0], UserChapterData(1, true));
    EXPECT_TRUE(data.ITEM_DATA.empty() && data.ACHIEVE_DATA.empty() && data.CHECK_ROUTE_FIX.empty());
}

TEST_F(DataManagerTest, SettingsLoadOnFirstUseAndAreStoredAtOnce)
{
    SettingData const defaults;
    EXPECT_EQ(manager.GetSettingData(), defaults);
    EXPECT_EQ(defaults.BRIGHTNESS, 1.5f);
    EXPECT_TRUE(defaults.IS_AGE_RESTRICTED_USER && defaults.IS_FIRST_CONNECTION && defaults.IS_VOICE && defaults.IS_SUB);

    SettingData changed;
    changed.MAIN_VOLUMN = 0.25f;
    changed.DISPLAY_MODE = SettingData::kDISPLAY_MODE::Windowed;
    changed.LOGIN_TYPE = SettingData::kLOGIN_TYPE::Guest;
    manager.SetSettingData(changed);
    std::string const stored = engine::PreferenceStore::Current().GetString("SettingData");
    EXPECT_EQ(stored.substr(0, 44), "{\"MAIN_VOLUMN\":0.25,\"EFFECT_VOLUMN\":1.0,\"IS_") << stored;
    // Enums are stored as numbers, Windowed as 1 and Guest as 2, so renumbering them would change
    // the meaning of settings already stored.
    EXPECT_NE(stored.find("\"DISPLAY_MODE\":1"), std::string::npos);
    EXPECT_NE(stored.find("\"LOGIN_TYPE\":2"), std::string::npos);

    // The screen that edits the settings edits this very record.
    manager.GetSettingData().IS_SUB = false;
    EXPECT_FALSE(manager.GetSettingData().IS_SUB);

    // Initialization reads them again from the preferences, and a damaged value gives the defaults.
    manager.Initialization();
    EXPECT_EQ(manager.GetSettingData(), changed);
    engine::PreferenceStore::Current().SetString("SettingData", "{\"MAIN_VOLUMN\": tru");
    manager.Initialization();
    EXPECT_EQ(manager.GetSettingData(), defaults);
}

// ---- load ----

TEST_F(DataManagerTest, LoadFallsBackFromMainToBackupToTheQuestion)
{
    // Folder puts a directory where the file should be: the path exists but reading it fails,
    // unlike Missing, and there is no content to judge, unlike Bad.
    enum class File { Missing, Good, Bad, Folder };
    struct Case {
        char const* name;
        File main;
        File backup;
        bool asked;
        int votes; // -1: first-run save
        bool asideMain;
        bool asideBackup;
    };
    // The good main file holds 1 vote and the good backup 2, so the expected number names the file
    // that was loaded. An aside copy is expected for a file that could be read but not decoded; a
    // Folder gives none. The question comes up when neither file yields a save, except when both
    // are missing, which counts as a first run.
    Case const cases[] = {
        { "no files", File::Missing, File::Missing, false, -1, false, false },
        { "good main", File::Good, File::Bad, false, 1, false, false },
        { "bad main, good backup", File::Bad, File::Good, false, 2, true, false },
        { "missing main, good backup", File::Missing, File::Good, false, 2, false, false },
        { "both bad", File::Bad, File::Bad, true, -1, true, true },
        { "bad main, no backup", File::Bad, File::Missing, true, -1, true, false },
        // A read error from the disk is one more unreadable file, never a stuck start.
        { "main cannot be read, good backup", File::Folder, File::Good, false, 2, false, false },
        { "neither can be read", File::Folder, File::Folder, true, -1, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto const& path : { MainPath(), BackupPath(), Aside(MainPath()), Aside(BackupPath()) })
            std::filesystem::remove_all(path);
        auto place = [](std::filesystem::path const& path, File file, int votes) {
            switch (file) {
            case File::Missing: break;
            case File::Good: WriteSave(path, SaveWithVotes(votes)); break;
            case File::Bad: ASSERT_TRUE(engine::FileStore::WriteAll(path, "not a cipher text")); break;
            case File::Folder: std::filesystem::create_directories(path); break;
            }
        };
        place(MainPath(), c.main, 1);
        place(BackupPath(), c.backup, 2);
        auto const mainBefore = Bytes(MainPath());

        LoadOutcome const outcome = Load(manager);
        EXPECT_TRUE(outcome.completed);
        EXPECT_EQ(outcome.asked, c.asked);
        ASSERT_TRUE(outcome.data.has_value());
        if (c.votes < 0)
            EXPECT_EQ(outcome.data->ITEM_DATA.size(), 0u) << "first-run save";
        else
            EXPECT_EQ(VotesOf(*outcome.data), c.votes);
        EXPECT_EQ(engine::FileStore::Exists(Aside(MainPath())), c.asideMain);
        EXPECT_EQ(engine::FileStore::Exists(Aside(BackupPath())), c.asideBackup);
        // The main file must also be unchanged below, so the aside file is a copy, not a move.
        if (c.asideMain) {
            EXPECT_EQ(Bytes(Aside(MainPath())), mainBefore);
        }
        EXPECT_EQ(Bytes(MainPath()), mainBefore) << "nothing is written until the next save";
    }
}

TEST_F(DataManagerTest, TheQuestionWaitsForTheAnswerAndItsQuitButtonQuits)
{
    ASSERT_TRUE(engine::FileStore::WriteAll(MainPath(), "garbage"));
    std::function<void()> quit;
    std::function<void()> startOver;
    manager.SetAskUnreadableSave([&](std::function<void()> q, std::function<void()> s) {
        quit = std::move(q);
        startOver = std::move(s);
    });
    bool completed = false;
    manager.LoadUserData([&] { completed = true; });
    EXPECT_TRUE(manager.IsWaitingForAnswer());
    EXPECT_FALSE(manager.HasUserData()) << "no save until the player has answered";
    EXPECT_FALSE(completed);
    quit();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_FALSE(manager.IsWaitingForAnswer());
    // The answer is already spent by quit(), so the second callback must have no effect.
    startOver();
    EXPECT_FALSE(completed) << "one answer only";

    EXPECT_EQ(Bytes(Aside(MainPath())), std::optional<std::string>("garbage")) << "the unreadable file is kept aside before asking";
}

// ---- save ----

TEST_F(DataManagerTest, SavesAreWrittenInOrderWithThePreviousFileAsBackup)
{
    Load(manager);
    manager.GetUserData()->ITEM_DATA.push_back({ 50, 1, true, 0 });
    manager.SaveUserDataAsync();
    SettleSaves();
    EXPECT_EQ(VotesIn(MainPath()), 1);
    EXPECT_FALSE(engine::FileStore::Exists(BackupPath())) << "no earlier file to keep";
    EXPECT_FALSE(engine::FileStore::Exists(DebugPath())) << "the plain copy is for developers only";

    // Two changes in one frame: the file ends with the second, the backup holds the first.
    manager.GetUserData()->ITEM_DATA[0].QTY = 2;
    // Nothing settles before the edit to 3, so each call must capture the data as it stands: a
    // queue that read the record at write time could put 3 in both files.
    manager.SaveUserDataAsync();
    manager.GetUserData()->ITEM_DATA[0].QTY = 3;
    manager.SaveUserDataAsync();
    SettleSaves();
    EXPECT_EQ(VotesIn(MainPath()), 3);
    EXPECT_EQ(VotesIn(BackupPath()), 2);

    // With the developer flag the plain JSON sits beside it, equal to what the main file decrypts to.
    DeveloperMode::Instance()->AddDevelopMode(DeveloperModeFlags::WriteUserData);
    manager.SaveUserDataAsync();
    SettleSaves();
    // The flag sits in a shared instance and would otherwise stay on for later saves.
    DeveloperMode::Instance()->RemoveDevelopMode(DeveloperModeFlags::WriteUserData);
    EXPECT_EQ(Bytes(DebugPath()), Varnock::EncryptManager::Instance().DecryptAES(*Bytes(MainPath()), Password()));
    EXPECT_TRUE(t.Problems().empty());
}

TEST_F(DataManagerTest, AnUnreadableMainFileNeverReplacesTheBackupAndAFailedWriteKeepsBoth)
{
    ASSERT_TRUE(engine::FileStore::WriteAll(MainPath(), "torn"));
    WriteSave(BackupPath(), SaveWithVotes(7));
    ASSERT_EQ(VotesOf(*Load(manager).data), 7);

    // The first save after loading the backup replaces the bad main file and leaves the good backup alone.
    manager.GetUserData()->ITEM_DATA[0].QTY = 8;
    manager.SaveUserDataAsync();
    SettleSaves();
    // Turning the old main file into the backup, as other saves do, would have replaced the 7 with
    // the torn file.
    EXPECT_EQ(VotesIn(MainPath()), 8);
    EXPECT_EQ(VotesIn(BackupPath()), 7);

    // A write that dies before its rename leaves the old main file, and the queue goes on afterwards.
    {
        MainWriteGate gate;
        // Opened before the save starts, so the write does not block but fails at the rename.
        gate.Open(false);
        manager.GetUserData()->ITEM_DATA[0].QTY = 9;
        manager.SaveUserDataAsync();
        SettleSaves();
    }
    EXPECT_EQ(VotesIn(MainPath()), 8);
    EXPECT_EQ(VotesIn(BackupPath()), 8) << "the backup was taken from the good main file";
    EXPECT_FALSE(t.Problems().empty()) << "the failure is logged";
    manager.GetUserData()->ITEM_DATA[0].QTY = 10;
    manager.SaveUserDataAsync();
    SettleSaves();
    // The 9 never reached the main file, so the backup is again made from the 8.
    EXPECT_EQ(VotesIn(MainPath()), 10);
    EXPECT_EQ(VotesIn(BackupPath()), 8);
}

TEST_F(DataManagerTest, RemovingTheSaveSilencesEverySaveQueuedOrRunning)
{
    Load(manager);
    manager.Initialization();
    manager.GetUserData()->ITEM_DATA.push_back({ 50, 1, true, 0 });
    manager.SaveUserDataAsync();
    SettleSaves();
    ASSERT_TRUE(engine::FileStore::Exists(MainPath()));
    {
        MainWriteGate gate;
        manager.GetUserData()->ITEM_DATA[0].QTY = 2;
        manager.SaveUserDataAsync(); // running: held before its rename
        gate.WaitUntilEntered();
        manager.GetUserData()->ITEM_DATA[0].QTY = 3;
        manager.SaveUserDataAsync(); // queued behind it
        // Must come before RemoveUserData, which waits for the held write on this thread and would
        // otherwise leave nobody to open the gate.
        gate.OpenSoon();
        EXPECT_TRUE(manager.RemoveUserData());
        manager.SaveUserDataAsync(); // a change between the removal and the restart
        t.Runtime().SendQuit();      // and the quit save
        SettleSaves();
    }
    EXPECT_FALSE(engine::FileStore::Exists(MainPath()));
    EXPECT_FALSE(engine::FileStore::Exists(BackupPath()));

    // The restart's load finds nothing and starts over.
    manager.Initialization();
    ASSERT_TRUE(manager.HasUserData());
    EXPECT_TRUE(manager.GetUserData()->ITEM_DATA.empty());
    manager.SaveUserDataAsync();
    SettleSaves();
    EXPECT_TRUE(ReadSave(MainPath()).has_value()) << "saving works again after the next load";
}

TEST_F(DataManagerTest, TheQuitSaveWritesEverythingQueuedAndWaitsForARunningSave)
{
    Varnock::GameManager::Instance();
    manager.Initialization();
    manager.Initialization();
    EXPECT_EQ(Varnock::GameManager::OnApplicationQuitEvent().Count(), 1u) << "registered once";
    manager.GetUserData()->ITEM_DATA.push_back({ 50, 1, true, 0 });
    {
        MainWriteGate gate;
        manager.SaveUserDataAsync();
        gate.WaitUntilEntered();
        manager.GetUserData()->ITEM_DATA[0].QTY = 2;
        manager.SaveUserDataAsync();
        // No save call follows: the quit save itself must pick up the 3. The writes thus go 1, 2,
        // 3, which leaves 2 in the backup.
        manager.GetUserData()->ITEM_DATA[0].QTY = 3;
        gate.OpenSoon();
        // Returns once the disk has everything: no frame is needed for the running save to finish.
        t.Runtime().SendQuit();
    }
    // A zero timeout leaves no time to wait, so this passes only if the saves are already
    // finished.
    EXPECT_TRUE(manager.WaitForSaves(0ms));
    EXPECT_EQ(VotesIn(MainPath()), 3);
    EXPECT_EQ(VotesIn(BackupPath()), 2);
}

// ---- repair ----

TEST_F(DataManagerTest, TheRouteRepairRunsOncePerSave)
{
    using Episode = UserStoryEpisodeData;
    struct Case {
        char const* name;
        std::vector<Episode> episodes;
        std::vector<int> route;
        int current;
        bool marked;
        std::vector<Episode> expectedEpisodes;
        std::vector<int> expectedRoute;
        int expectedCurrent;
    };
    // The fields are INDEX, PRE_INDEX, NEXT_INDEX, ENTER_DT and CLEAR_DT: episode 12303, reached
    // from 12302 and leading to 12400.
    Episode const from12303 { 12303, 12302, { 12400 }, 5, 6 };
    // The repair takes 12400 out of the path after 12303. With no 12500, 12303 loses its next
    // entry, the 12400 record is reset to zeros, 12400 leaves the route and the player is put back
    // on 12303. If 12500 followed 12400, 12303 is linked straight to it, its PRE_INDEX becomes
    // 12303, and the route 12303, 12500, 12303, 12400, 12500 turns into 12303, 12500, 12303,
    // 12500. If 12500 came from 12401, just the link from 12303 is cut. A save already marked
    // keeps its link to 12400.
    Case const cases[] = {
        { "already repaired", { from12303 }, { 12303, 12400 }, 12303, true, { from12303 }, { 12303, 12400 }, 12303 },
        { "no 12303", { { 12400, 12303, {}, 5, 6 } }, { 12400 }, 12400, false, { { 12400, 12303, {}, 5, 6 } }, { 12400 }, 12400 },
        { "12303 without 12400 next", { { 12303, 0, { 12500 }, 5, 6 } }, { 12303 }, 12303, false,
            { { 12303, 0, { 12500 }, 5, 6 } }, { 12303 }, 12303 },
        { "12400 after 12303, no 12500", { from12303, { 12400, 12303, {}, 7, 8 } }, { 12302, 12303, 12400 }, 12400, false,
            { { 12303, 12302, {}, 5, 6 }, { 12400, 0, {}, 0, 0 } }, { 12302, 12303 }, 12303 },
        { "12500 after 12400", { from12303, { 12400, 12303, { 12500 }, 7, 8 }, { 12500, 12400, {}, 9, 0 } },
            { 12303, 12500, 12303, 12400, 12500 }, 12500, false,
            { { 12303, 12302, { 12500 }, 5, 6 }, { 12400, 12303, { 12500 }, 7, 8 }, { 12500, 12303, {}, 9, 0 } },
            { 12303, 12500, 12303, 12500 }, 12500 },
        { "12500 after another", { from12303, { 12400, 12303, {}, 7, 8 }, { 12500, 12401, {}, 9, 0 } }, { 12303 }, 12303, false,
            { { 12303, 12302, {}, 5, 6 }, { 12400, 12303, {}, 7, 8 }, { 12500, 12401, {}, 9, 0 } }, { 12303 }, 12303 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        UserData data;
        data.STORY_DATA.EPISODE_DATA = c.episodes;
        data.STORY_DATA.CURRENT_ROUTE = c.route;
        for (auto const& e : c.episodes)
            if (e.INDEX == c.current)
                data.STORY_DATA.CURRENT_EPISODE = e;
        if (c.marked)
            data.CHECK_ROUTE_FIX = { DataManager::kROUTE_FIX_240906 };
        WriteSave(MainPath(), data);
        Load(manager);
        manager.Check_240906();
        UserData const& repaired = *manager.GetUserData();
        // The mark is set even where there was nothing to repair, so a later run has no need to
        // look again.
        EXPECT_EQ(repaired.CHECK_ROUTE_FIX, std::vector<int> { 240906 });
        EXPECT_EQ(repaired.STORY_DATA.EPISODE_DATA, c.expectedEpisodes);
        EXPECT_EQ(repaired.STORY_DATA.CURRENT_ROUTE, c.expectedRoute);
        EXPECT_EQ(repaired.STORY_DATA.CURRENT_EPISODE.INDEX, c.expectedCurrent);
        // A copy is needed because repaired refers to the live record; comparing that with itself
        // would prove nothing.
        UserData const once = repaired;
        manager.Check_240906();
        EXPECT_EQ(*manager.GetUserData(), once) << "a second run changes nothing";
        // A save started by the repair must be finished before the next case writes its own main
        // file.
        SettleSaves();
    }
}

// ---- server configuration ----

TEST_F(DataManagerTest, ServerConfigurationTakesThisBuildsVersionAndThePlatformsFields)
{
    struct Case {
        char const* name;
        char const* json;
        ServerData expected;
    };
    // The expected fields are DT, ESSENTIAL_VERSION, URL, version and e-mail endpoint. The results
    // rest on AOS being this build's platform and 14 its version code: the IOS record is ignored,
    // a lone code 13 gives no version, and of two records with 14 the first wins, so the bundle
    // version is 2, not 3.
    Case const cases[] = {
        { "no platform record", R"({"DT":5,"ESSENTIAL_VERSION":12,"URL":"https://a","IOS":{"URL":"https://ios"}})",
            { 5, 12, "https://a", std::nullopt, "" } },
        { "platform without versions", R"({"URL":"https://a","AOS":{"ESSENTIAL_VERSION":13}})", { 0, 13, "https://a", std::nullopt, "" } },
        { "second version matches",
            R"({"AOS":{"VERSION":[{"VERSION_CODE":13,"BUNDLE_VERSION":1},{"VERSION_CODE":14,"BUNDLE_VERSION":2},{"VERSION_CODE":14,"BUNDLE_VERSION":3}]}})",
            { 0, 0, "", VersionData { 2, 14 }, "" } },
        { "no version for this build", R"({"AOS":{"VERSION":[{"VERSION_CODE":13,"BUNDLE_VERSION":1}]}})", { 0, 0, "", std::nullopt, "" } },
        { "platform fields win",
            R"({"URL":"https://top","EMAIL_PRMOTION_ENDPOINT":"https://e","AOS":{"URL":"https://aos","ESSENTIAL_VERSION":9}})",
            { 0, 9, "https://aos", std::nullopt, "https://e" } },
    };
    EXPECT_EQ(manager.GetServerData(), nullptr) << "nothing until the backend answered";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves the cases in turn, so each call must replace the former data whole:
        // the second case expects DT 0 right after the first set 5.
        manager.SetServerData(engine::Json::parse(c.json));
        ASSERT_NE(manager.GetServerData(), nullptr);
        EXPECT_EQ(*manager.GetServerData(), c.expected);
    }
}

}
