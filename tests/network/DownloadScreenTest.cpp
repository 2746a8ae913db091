/*
 * Plays whole launches of the game against a local development backend and checks the download
 * screen: when it asks, what it fetches, what lands in the pack cache and how it recovers from a
 * bad pack or a stopped server. A Start builds one game, optionally on data kept from an earlier
 * one, and steps it until the lobby is up or a question is open. Keep() copies the data out while
 * that game is alive, so that a later Start can act as the next launch. Cached packs are filed as
 * name/hash, so comparing sets of file paths shows what was added or kept.
 */
#include "tests/support/DevBackendGame.h"
#include "tests/support/DownloadScreen.h"
#include "tests/game/PlayerSettings.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/lobby/UILobby.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/network/BundleManager.h"
#include "framework/network/PacketManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/popup/UIPopupButton.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/assets/ContentHash.h"
#include "engine/core/Application.h"
#include "engine/storage/FileStore.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing_support::DevBackend;
using testing_support::GameHarness;
using Varnock::BundleManager;

// Every file under the folder, by path relative to it.
std::set<std::string> FilesIn(fs::path const& folder)
{
    std::set<std::string> names;
    // With an error code, a folder that does not exist yet gives an empty set instead of an
    // exception. The cache may be missing before the first download.
    std::error_code error;
    for (auto const& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// The cached packs (name/hash), with any file that is not a whole pack.
std::set<std::string> CachedPacks(fs::path const& dataFolder) { return FilesIn(dataFolder / "BundleCache"); }

// Every cached file has the hash it is filed under: nothing torn, nothing unchecked.
void ExpectCacheIntact(fs::path const& dataFolder)
{
    for (auto const& file : CachedPacks(dataFolder)) {
        fs::path const path = dataFolder / "BundleCache" / file;
        // The file name is the expected hash. A file that cannot be read yields "?", which matches
        // no hash, so it fails as well.
        EXPECT_EQ(engine::ContentHash::OfFile(path).value_or("?"), path.filename().string()) << file;
    }
}

bool StartedUp()
{
    // A created lobby is not enough: the download screen must also be gone and the network
    // progress screen created.
    auto& screens = UIInstanceManager::Instance();
    return screens.IsCreated<UILobby>() && !screens.IsCreated<UIBundle>() && screens.IsCreated<UINetworkProgress>();
}

// Null while the download screen does not exist, so callers that poll it test the pointer on each
// frame.
UIBundle* Screen() { return UIInstanceManager::Instance().GetObject<UIBundle>(); }

UITitlePopup* OpenPopup(GameHarness& game)
{
    // Null when no popup is active, so the result serves both as a yes-or-no test and as the popup
    // to answer.
    if (!PopupManager::Instance().IsActivePopup())
        return nullptr;
    return game.Scene().FindObjectOfType<UITitlePopup>(true);
}

// Presses the popup's confirm (yes) or cancel (no) button: the last and the first active button.
void Answer(GameHarness& game, bool yes)
{
    UITitlePopup* popup = OpenPopup(game);
    ASSERT_NE(popup, nullptr);
    std::vector<UIPopupButton*> shown;
    // The list can hold buttons that are not shown, and counting those would shift which one is
    // first or last.
    for (auto* button : popup->m_ButtonList)
        if (button->GetSceneObject().ActiveInHierarchy())
            shown.push_back(button);
    // With a single active button, first and last would be the same and a "no" would press "yes".
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_GE(shown.size(), 2u);
    (yes ? shown.back() : shown.front())->OnTouchButton();
}

// One start of the game against a backend: the splash, then the download screen, until it closes or a
// question is asked.
struct Start {
    GameHarness game { false };
    bool asked { false };
    // Stays true once the download view has been seen in some frame, even after the screen has
    // closed.
    bool downloaded { false };
    std::string question;

    explicit Start(DevBackend const& backend, fs::path const& keptData = {}, bool returning = false)
    {
        // The kept files go in before the game is stepped, so it finds them as it would on a later
        // launch. The game's folder may already hold files of the same name, hence the
        // overwriting.
        if (!keptData.empty())
            fs::copy(keptData, game.DataFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        testing_support::UseForGame(backend);
        // Saved settings are what make the player a returning one: such a player is asked before a
        // download, a new one is not.
        if (returning)
            Varnock::PreferenceManager::Instance().Save(testing_support::ReturningPlayerSettings());
    }

    // Steps until the lobby has the content or a question is open.
    bool RunUntilReadyOrAsked()
    {
        bool const done = game.StepUntil([&] {
            // Noted while stepping, because the screen may be gone when the loop ends.
            if (UIBundle* screen = Screen(); screen && testing_support::ShowsDownload(*screen))
                downloaded = true;
            // A popup ends the wait only while the download screen exists, so one opened elsewhere
            // is not taken for its question.
            return StartedUp() || (UIInstanceManager::Instance().IsCreated<UIBundle>() && OpenPopup(game));
        });
        // A timeout says little by itself, so the problems the game collected are added to the
        // test's failures.
        if (!done)
            for (auto const& problem : game.Problems())
                ADD_FAILURE() << problem;
        if (auto* popup = OpenPopup(game)) {
            asked = true;
            question = popup->m_LabelText->Text();
        }
        return done;
    }

    // Keeps the data folder (the cache, the save) for the next start.
    fs::path Keep(fs::path const& where)
    {
        game.Step(2);
        // An earlier copy is removed first: fs::copy() would fail on files that exist, and packs
        // from the older copy would otherwise remain.
        fs::remove_all(where);
        fs::copy(game.DataFolder(), where, fs::copy_options::recursive);
        return where;
    }
};

class DownloadScreen : public ::testing::Test {
protected:
    // The process id and the test name keep tests running side by side from sharing the folder.
    fs::path kept = fs::temp_directory_path() / ("cinestory-kept-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { fs::remove_all(kept); }
};

TEST_F(DownloadScreen, AFreshStartDownloadsWithoutAskingAndTheNextStartDownloadsNothing)
{
    DevBackend backend;
    {
        // The first game lives in its own scope and is gone before the second starts, because both
        // reach their managers through the same Instance() calls.
        Start first(backend);
        ASSERT_TRUE(first.RunUntilReadyOrAsked());
        EXPECT_FALSE(first.asked) << "the first connection downloads without a question";
        EXPECT_TRUE(first.downloaded);
        ASSERT_TRUE(StartedUp());
        EXPECT_TRUE(SpriteManager::Instance().IsAtlasCached(kSPRITE::LobbyImage)) << "the lobby's atlas is decoded before the lobby opens";
        for (auto const& pack : { "atlas", "scripts", "bgm", "sfx", "texture", "chapter01" })
            EXPECT_TRUE(BundleManager::Instance().IsOpen(pack)) << pack;
        EXPECT_FALSE(BundleManager::Instance().IsOpen("chapter02")) << "only the first chapter's videos come at start";
        ExpectCacheIntact(first.game.DataFolder());
        // Six packs are checked as open above, and the manifest pack is cached beside them, which
        // makes seven.
        EXPECT_TRUE(CachedPacks(first.game.DataFolder()).size() >= 7u);
        first.Keep(kept);
    }
    auto const cachedBefore = CachedPacks(kept);
    {
        Start second(backend, kept, true);
        ASSERT_TRUE(second.RunUntilReadyOrAsked());
        EXPECT_FALSE(second.asked);
        EXPECT_TRUE(StartedUp());
        EXPECT_TRUE(BundleManager::Instance().IsOpen("scripts"));
        EXPECT_FALSE(second.downloaded) << "no download phase";
        // Equal sets mean that the second launch neither fetched nor purged a pack.
        EXPECT_EQ(CachedPacks(second.game.DataFolder()), cachedBefore);
    }
}

// Writes content version 2 on the server: version 1 with the texture pack changed, and points the
// server configuration at it.
void PublishVersionTwo(DevBackend& backend)
{
    // Works from the inside out, because each layer holds the hash of the one below: the texture
    // pack, the manifest listing it, then the catalogue naming the manifest. It writes into the
    // content folder, so the backend must have been made with its own copy.
    fs::path const v1 = backend.ContentDir() / "AOS/1";
    fs::path const v2 = backend.ContentDir() / "AOS/2";
    fs::copy(v1, v2, fs::copy_options::recursive);
    auto const texture = engine::ContentPack::Open(v1 / "texture");
    ASSERT_TRUE(texture) << texture.error;
    std::vector<testing_support::TestContent::FixtureEntry> entries;
    // Entries are carried over with their bytes and stored flag. The buffer from ReadBytes() lives
    // until the end of the statement, long enough for the string to copy it.
    for (auto const& entry : texture.pack->Entries())
        entries.push_back({ entry.name, std::string(reinterpret_cast<char const*>(texture.pack->ReadBytes(entry.name)->data()), entry.size), entry.stored });
    // One extra entry is enough to change the pack's hash, and it later proves that the new
    // version is the one opened.
    entries.push_back({ "Version2.txt", "the second content version", false });
    ASSERT_TRUE(testing_support::TestContent::WriteFixturePack(v2 / "texture", entries));
    std::string const textureHash = *engine::ContentHash::OfFile(v2 / "texture");

    auto catalogue = engine::Json::parse(*engine::FileStore::ReadAll(v1 / "BundleData.json"));
    std::string const manifestName = catalogue["MANIFEST_NAME"];
    auto const manifest = engine::ContentPack::Open(v1 / manifestName);
    ASSERT_TRUE(manifest);
    auto list = *manifest.pack->ReadJson(BundleManager::kMANIFEST_ASSET);
    // The other bundles keep their hashes, so a cache filled from version 1 still satisfies them.
    for (auto& bundle : list["BUNDLES"])
        if (bundle["NAME"] == "texture")
            bundle["HASH"] = textureHash;
    ASSERT_TRUE(testing_support::TestContent::WriteFixturePack(v2 / manifestName, { { BundleManager::kMANIFEST_ASSET, list.dump(), false }, { "PACK.json", R"({"NAME":")" + manifestName + R"("})", false } }));
    catalogue["HASH"] = *engine::ContentHash::OfFile(v2 / manifestName);
    // The question's size comes from this table, so it has to follow the new file for the test's
    // own calculation to agree.
    catalogue["BUNDLE_SIZE"]["texture"] = fs::file_size(v2 / "texture");
    std::ofstream(v2 / "BundleData.json", std::ios::trunc) << catalogue.dump();

    httplib::Client client("127.0.0.1", backend.Port());
    // BUNDLE_VERSION 2 is what sends the game to AOS/2. It is uploaded last, when the files of
    // that folder are complete.
    engine::Json record = { { "ESSENTIAL_VERSION", 14 }, { "URL", backend.BaseUrl() + "/other/store.php" },
        { "VERSION", { { "1.4.0", { { "BUNDLE_VERSION", 2 }, { "STATE", "Release" }, { "VERSION_CODE", 14 } } } } } };
    auto const reply = client.Post("/api/functions/uploadServerPlatformData", { { "Authorization", "Bearer " + std::string(testing_support::kDEVELOPER_TOKEN) } },
        engine::Json { { "PLATFORM", "AOS" }, { "DATA", record } }.dump(), "application/json");
    // The reply is empty when the connection failed, so it is tested before its status is read.
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
}

TEST_F(DownloadScreen, ANewContentVersionDownloadsOnlyTheChangedPackAfterTheQuestion)
{
    DevBackend backend(true);
    {
        Start first(backend);
        ASSERT_TRUE(first.RunUntilReadyOrAsked());
        ASSERT_TRUE(StartedUp());
        first.Keep(kept);
    }
    // Published between the two launches, so the second one finds version 1 in its cache and
    // version 2 on the server.
    PublishVersionTwo(backend);
    auto const before = CachedPacks(kept);
    Start second(backend, kept, true);
    ASSERT_TRUE(second.RunUntilReadyOrAsked());
    ASSERT_TRUE(second.asked) << "a returning player is asked before a download";
    // Bytes divided by 1048576, the unit the question is written in.
    double const mebibytes = static_cast<double>(fs::file_size(backend.ContentDir() / "AOS/2/texture")) / (1 << 20);
    EXPECT_NE(second.question.find(UIBundle::DownloadSizeText(mebibytes)), std::string::npos) << second.question;
    EXPECT_EQ(BundleManager::Instance().GetDownloadPacketCount(), 1);
    Answer(second.game, true);
    ASSERT_TRUE(second.game.StepUntil([] { return StartedUp(); }));
    auto const after = CachedPacks(second.game.DataFolder());
    std::vector<std::string> added;
    // Both sets are sorted, as set_difference() requires. It yields paths found only after the
    // update, so a purged old version does not show up here.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(added.size(), 2u) << "the new manifest and the changed pack";
    EXPECT_TRUE(added[0].starts_with("aos/") || added[1].starts_with("aos/"));
    EXPECT_TRUE(added[0].starts_with("texture/") || added[1].starts_with("texture/"));
    EXPECT_TRUE(BundleManager::Instance().GetBundle("texture")->Contains("Version2.txt"));
    ExpectCacheIntact(second.game.DataFolder());
}

TEST_F(DownloadScreen, DecliningTheQuestionQuits)
{
    DevBackend backend(true);
    PublishVersionTwo(backend);
    // A returning player whose cache is empty: everything must come, so the player is asked.
    Start start(backend, {}, true);
    ASSERT_TRUE(start.RunUntilReadyOrAsked());
    ASSERT_TRUE(start.asked);
    Answer(start.game, false);
    // Quitting may take some frames after the button, so up to 120 are allowed.
    EXPECT_TRUE(start.game.StepFrames([] { return engine::Application::IsQuitRequested(); }, 120));
    EXPECT_FALSE(StartedUp());
}

TEST_F(DownloadScreen, AnotherChaptersVideosComeAfterTheirQuestionAndAFailedOneOpensNothing)
{
    DevBackend backend;
    Start start(backend, {}, true);
    ASSERT_TRUE(start.RunUntilReadyOrAsked());
    ASSERT_TRUE(start.asked) << "a returning player with nothing cached is asked for the packs";
    Answer(start.game, true);
    // Gives the answered popup time to close; the next wait also stops on an open popup and could
    // otherwise end on the old one.
    start.game.Step(60);
    // Stopping on either outcome lets an unexpected question fail the next check at once instead
    // of running into the timeout.
    ASSERT_TRUE(start.game.StepUntil([&] { return StartedUp() || OpenPopup(start.game); }));
    EXPECT_TRUE(StartedUp()) << "chapter 1's videos come without a question when none is cached";
    EXPECT_TRUE(BundleManager::Instance().IsOpen("chapter01"));

    // Counts how often the continuation runs, across the four requests for video packs that
    // follow.
    int ready = 0;
    ChapterEntryFlow::DownloadVideoBundle(2, [&] { ++ready; });
    ASSERT_TRUE(start.game.StepUntil([&] { return OpenPopup(start.game) != nullptr; })) << "chapter 2's videos are asked for";
    UIBundle* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(testing_support::ScreenProbe(*screen).Shown("Proceed")) << "no bar under the question";
    Answer(start.game, true);
    start.game.Step(30);
    ASSERT_TRUE(start.game.StepUntil([&] { return ready > 0; }));
    // Reaching the count is not enough; the continuation must have run exactly once for one
    // download.
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(BundleManager::Instance().IsOpen("chapter02"));
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIBundle>());

    // Opened again: already there, no question, the continuation at once.
    ChapterEntryFlow::DownloadVideoBundle(2, [&] { ++ready; });
    ASSERT_TRUE(start.game.StepUntil([&] { return ready == 2; }));
    EXPECT_EQ(OpenPopup(start.game), nullptr);

    // Declined, and a group the host does not have: the screen closes without the continuation.
    ChapterEntryFlow::DownloadVideoBundle(3, [&] { ++ready; });
    ASSERT_TRUE(start.game.StepUntil([&] { return OpenPopup(start.game) != nullptr; }));
    Answer(start.game, false);
    start.game.Step(30);
    ASSERT_TRUE(start.game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); }));
    UIBundle::OpenVideoBundle("Chapter42", [&] { ++ready; });
    ASSERT_TRUE(start.game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); }));
    start.game.Step(5);
    // The two successful entries for chapter 2 account for the count; the declined chapter and the
    // missing group added nothing.
    EXPECT_EQ(ready, 2);
    EXPECT_FALSE(BundleManager::Instance().IsOpen("chapter03"));
}

TEST_F(DownloadScreen, ACorruptedPackIsRefusedAndNothingOfItIsCached)
{
    DevBackend backend(true);
    fs::path const scripts = backend.ContentDir() / "AOS/1/scripts";
    {
        // Opening for both reading and writing keeps the existing content. Seven bytes in the
        // middle change while the length stays the same, so the size cannot give the damage away,
        // but the hash no longer matches the manifest.
        std::fstream file(scripts, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(fs::file_size(scripts) / 2));
        file.write("CORRUPT", 7);
    }
    Start start(backend);
    // The flow fails, says it waits, and tries again: a second round refuses the pack again, so the waiting
    // line comes back after the download's line.
    int waits = 0;
    bool waiting = false;
    ASSERT_TRUE(start.game.StepUntil([&] {
        UIBundle* screen = Screen();
        bool const now = screen && testing_support::ShowsWaiting(*screen);
        // Counts the moments the waiting line appears, not the frames it stays. Frames of yes,
        // yes, no, yes give 2, where counting frames would give 3.
        if (now && !waiting)
            ++waits;
        waiting = now;
        return waits >= 2;
    }));
    EXPECT_FALSE(StartedUp());
    EXPECT_FALSE(BundleManager::Instance().IsOpen("scripts"));
    for (auto const& file : CachedPacks(start.game.DataFolder()))
        EXPECT_FALSE(file.starts_with("scripts/")) << file;
    ExpectCacheIntact(start.game.DataFolder());
}

// The backend goes away between two packs and comes back: the packs that arrived stay whole, nothing of the
// cut one is cached, the screen says it waits for the network, and the flow completes on the server again.
TEST_F(DownloadScreen, AServerStoppedMidDownloadLeavesNothingTornAndTheFlowCompletesWhenItIsBack)
{
    DevBackend backend;
    Start start(backend);
    fs::path const data = start.game.DataFolder();
    // Packs download one at a time, one frame at least each: stopping once the first of them is cached
    // leaves the rest to come.
    std::set<std::string> atDownload;
    bool downloading = false;
    ASSERT_TRUE(start.game.StepUntil([&] {
        UIBundle* screen = Screen();
        if (!screen || !testing_support::ShowsDownload(*screen))
            return false;
        // The baseline is taken in the first frame that shows the download, so files cached
        // earlier, such as the manifest, do not count as an arrived pack. With one file there at
        // that moment, the stop comes when there are two.
        if (!downloading) {
            downloading = true;
            atDownload = CachedPacks(data);
        }
        return CachedPacks(data).size() > atDownload.size();
    }));
    backend.Stop();

    ASSERT_TRUE(start.game.StepUntil([&] {
        UIBundle* screen = Screen();
        return screen && testing_support::ShowsWaiting(*screen);
    })) << "the stopped server fails the flow and the screen says it waits";
    EXPECT_FALSE(StartedUp());
    // A snapshot of what had arrived before the stop, compared with the full cache at the end.
    auto const cut = CachedPacks(data);
    ExpectCacheIntact(data);

    // Back on a new port: the next try asks the server where the game now finds it.
    backend.Start();
    testing_support::UseForGame(backend);
    ASSERT_TRUE(start.game.StepUntil(StartedUp)) << "the flow tries again and completes";
    auto const complete = CachedPacks(data);
    EXPECT_GT(complete.size(), cut.size()) << "the packs missing at the stop came after it";
    // includes() needs sorted ranges, which the sets provide. Together with the larger size it
    // shows that packs were added and none of the earlier ones was lost.
    EXPECT_TRUE(std::includes(complete.begin(), complete.end(), cut.begin(), cut.end())) << "what came before the stop is kept";
    ExpectCacheIntact(data);
}

// The download screen's texts: the question's size, the download line and the retry delays.
TEST(DownloadScreenTexts, SizesAndDelaysAreWrittenAsTheScreenShowsThem)
{
    struct SizeCase {
        double mebibytes;
        char const* text;
    };
    // At most two decimals, without trailing zeros, so 1.5 stays "1.5". Both 0.125 and 0.375 are
    // exact in binary and lie halfway between two results; the half goes to the even digit, giving
    // 0.12 and 0.38.
    for (auto const& c : { SizeCase { 12.0, "12" }, SizeCase { 1.5, "1.5" }, SizeCase { 0.125, "0.12" }, SizeCase { 0.375, "0.38" }, SizeCase { 3.14159, "3.14" },
             SizeCase { 0, "0" } }) {
        SCOPED_TRACE(c.mebibytes);
        EXPECT_EQ(UIBundle::DownloadSizeText(c.mebibytes), c.text);
    }
    EXPECT_EQ(UIBundle::DownloadText(0, 12u << 20, 0), "0% (0.00MB/12.00MB)");
    // 3 << 19 bytes are 1.5 MiB, an eighth of 12 MiB, and the 12.5 percent is shown as 12. Unlike
    // the question's text, this line keeps both decimals.
    EXPECT_EQ(UIBundle::DownloadText(3u << 19, 12u << 20, 0.125f), "12% (1.50MB/12.00MB)");
    // Version 0 leaves the version folder out of the path, while version 1 adds it.
    EXPECT_EQ(UIBundle::VideoBundlePath("http://h", 0, "Chapter03"), "http://h/AOS_VIDEO/Chapter03");
    EXPECT_EQ(UIBundle::VideoBundlePath("http://h", 1, "Chapter03"), "http://h/AOS_VIDEO/1/Chapter03");
    std::vector<float> delays;
    // The delay starts at 0.5 and doubles with each failure: 0.5, 1, 2, 4. From three failures on
    // it stays at 4.
    for (int failures = 0; failures < 6; ++failures)
        delays.push_back(UIBundle::RetryDelay(failures));
    EXPECT_EQ(delays, (std::vector<float> { 0.5f, 1, 2, 4, 4, 4 })) << "growing, capped";
}

}
