/*
 * Exercises PlatformVersionSetting at three depths: building and parsing records in memory,
 * uploading to a development backend in the same process, and running the command-line tool
 * followed by the game. A setting's public fields hold the state between calls: parsing or
 * UpdatePlatformData fills them, a test edits them, and MakePlatformRecord or UploadServerPlatform
 * turns them back into a record. Uploads are therefore judged by a fresh setting that reads the
 * server again. The last test follows the new version through to the popup and the store address
 * the game opens.
 */
#include "PlatformVersionSetting.h"

#include "tests/support/DevBackendGame.h"
#include "tests/support/TestRuntime.h"
#include "tests/tools/ToolCommand.h"

#include "game/constants/Constants.h"
#include "game/ui/bundle/UIBundle.h"

#include "framework/popup/PopupManager.h"
#include "framework/popup/UIPopupButton.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/UrlOpener.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using versions::PlatformVersionSetting;

// Collects the setting's log lines for the tests to inspect. The sink captures this, so the object
// must stay in place and outlive the setting that holds the sink; declaring it before the setting
// gives that order.
struct Logged {
    std::vector<std::string> lines;
    versions::LogSink Sink()
    {
        return [this](std::string const& line) { lines.push_back(line); };
    }
};

TEST(PlatformVersionSetting, TheRecordKeepsItsKeyOrderAndTheLaterOfTwoEqualNames)
{
    Logged log;
    PlatformVersionSetting setting(log.Sink());
    setting.m_AosEssentialVersion = 13;
    setting.m_AosURL = "https://store.example/app";
    // The fields are name, state, bundle version and version code: { "B", 2, 6, 14 } comes out as
    // key B with STATE Test, BUNDLE_VERSION 6 and VERSION_CODE 14.
    setting.m_ListOfAosVersionData = { { "A", 0, 5, 13 }, { "B", 2, 6, 14 } };
    struct Case {
        char const* name;
        bool checkServer;
        char const* record;
    };
    Case const cases[] = {
        { "with the server check",
            true,
            R"({"CHECK_SERVER":{"EDDT":0,"FORMAT":"yy-dd HH:MM","STDT":0,"TYPE":0},"ESSENTIAL_VERSION":13,"URL":"https://store.example/app",)"
            R"("VERSION":{"A":{"BUNDLE_VERSION":5,"STATE":"Release","VERSION_CODE":13},"B":{"BUNDLE_VERSION":6,"STATE":"Test","VERSION_CODE":14}}})" },
        { "without it",
            false,
            R"({"ESSENTIAL_VERSION":13,"URL":"https://store.example/app",)"
            R"("VERSION":{"A":{"BUNDLE_VERSION":5,"STATE":"Release","VERSION_CODE":13},"B":{"BUNDLE_VERSION":6,"STATE":"Test","VERSION_CODE":14}}})" },
    };
    for (Case const& c : cases) {
        setting.m_IsAddedCheckServerNode = c.checkServer;
        auto const record = setting.MakePlatformRecord("aos");
        ASSERT_TRUE(record) << c.name;
        // Comparing the dumped text makes the key order count, which comparing two parsed objects
        // would not show.
        EXPECT_EQ(record->dump(), c.record) << c.name;
    }
    EXPECT_FALSE(setting.MakePlatformRecord("web")) << "only AOS and IOS, in any case";

    // The second A overwrites the first under the same key, so its code 15 replaces 13. The
    // upper-case platform name is accepted just like the lower-case one above.
    setting.m_ListOfAosVersionData.push_back({ "A", 1, 7, 15 });
    EXPECT_EQ(setting.MakePlatformRecord("AOS")->at("VERSION").at("A").at("VERSION_CODE"), 15);
}

TEST(PlatformVersionSetting, ReadsStatesByNameAndTheStoreAddressBack)
{
    Logged log;
    PlatformVersionSetting setting(log.Sink());
    // The IOS node has neither URL nor VERSION, so parsing has to cope with missing keys, and no
    // iOS build is listed for version 3.
    nlohmann::json const config = nlohmann::json::parse(R"({"AOS": {"ESSENTIAL_VERSION": 14, "URL": "https://store.example/app", "VERSION": {
        "1.3": {"BUNDLE_VERSION": 5, "STATE": "Review", "VERSION_CODE": 13}, "1.4": {"BUNDLE_VERSION": 6, "STATE": "Beta", "VERSION_CODE": 14}}},
        "IOS": {"ESSENTIAL_VERSION": 3}})");
    setting.ParseToPlatform(&config);
    ASSERT_EQ(setting.m_ListOfAosVersionData.size(), 2u);
    EXPECT_EQ(setting.m_ListOfAosVersionData[0].STATE, 1);
    EXPECT_EQ(setting.m_ListOfAosVersionData[1].STATE, 0) << "an unknown state name reads as Release";
    EXPECT_EQ(setting.m_AosURL, "https://store.example/app");
    EXPECT_EQ(setting.iOSEssentialVersion(), 3);
    EXPECT_EQ(log.lines.front().rfind("Parse AOS Node : ", 0), 0u);

    // The Android check fails first, and then iOS is not looked at.
    std::string error;
    // The list holds the codes 13 and 14, so 99 matches no build. 14 below matches version 1.4 and
    // lets the check go on to iOS, where it fails on version 3.
    setting.m_AosEssentialVersion = 99;
    EXPECT_FALSE(setting.CheckValidVersion(error));
    EXPECT_EQ(error, "당신이 셋팅한 \n AOS ESSENTIAL_VERSION : 99\n에 맞는 프로젝트의 버전이 존재하지 않습니다. \n 그래도 진행하시겠습니까?");
    setting.m_AosEssentialVersion = 14;
    EXPECT_FALSE(setting.CheckValidVersion(error));
    EXPECT_NE(error.find("IOS ESSENTIAL_VERSION : 3"), std::string::npos);

    // A null config empties the list filled above instead of keeping old entries, and logs the
    // failure last.
    setting.ParseToPlatform(nullptr);
    EXPECT_TRUE(setting.m_ListOfAosVersionData.empty());
    EXPECT_EQ(log.lines.back(), "Error:: Platform Version Setting Load Failed");
}

// The development backend in this process, on a free loopback port, seeded with build 13's records.
class VersionsOnTheBackend : public ::testing::Test {
protected:
    static constexpr char const* kTOKEN = testing_support::kDEVELOPER_TOKEN;
    testing_support::DevBackend backend { testing_support::DevBackend::Setup([](fs::path const& root, devserver::ServerOptions& options) {
        // The folders must exist before the streams below open, because an ofstream does not
        // create directories. Each stream is a temporary that closes at the end of its statement,
        // so the seed files are complete when the callback returns.
        fs::create_directories(root / "seed");
        fs::create_directories(root / "content");
        std::ofstream(root / "seed/ServerConfig.json") << R"({"DT":0,"AOS":{"ESSENTIAL_VERSION":13,"URL":"https://store.example/app",)"
                                                          R"("VERSION":{"1.3":{"BUNDLE_VERSION":1,"STATE":"Release","VERSION_CODE":13}}},)"
                                                          R"("IOS":{"ESSENTIAL_VERSION":13,"URL":"https://store.example/ios","VERSION":{}}})";
        std::ofstream(root / "seed/Ranking.json") << "[2, 3]";
        options.contentDir = root / "content";
        options.seedDir = root / "seed";
        options.threads = 4;
    }) };
    // Members are initialised in declaration order, so base must stay below the backend whose
    // address it asks for.
    std::string const base = backend.BaseUrl();
};

TEST_F(VersionsOnTheBackend, ANewEssentialVersionIsStoredAndReadBack)
{
    Logged log;
    PlatformVersionSetting setting(log.Sink());
    // Reading first fills the fields from the server. The upload then sends the edited fields, so
    // the seeded 1.3 entry and the store address go back together with the new 1.4 entry.
    ASSERT_TRUE(setting.UpdatePlatformData(base));
    ASSERT_EQ(setting.m_ListOfAosVersionData.size(), 1u);
    setting.m_ListOfAosVersionData.push_back({ "1.4", 0, 2, 14 });
    setting.m_AosEssentialVersion = 14;
    setting.UploadServerPlatform(base, kTOKEN, "aos", true);
    EXPECT_FALSE(setting.IsUploadError());
    EXPECT_EQ(setting.CurrentUploadCount(), 1);

    PlatformVersionSetting again(log.Sink());
    ASSERT_TRUE(again.UpdatePlatformData(base));
    EXPECT_EQ(again.AOSEssentialVersion(), 14);
    ASSERT_EQ(again.m_ListOfAosVersionData.size(), 2u);
    EXPECT_EQ(again.m_ListOfAosVersionData[1].BUNDLE_VERSION, 2);
    EXPECT_EQ(again.m_AosURL, "https://store.example/app") << "the store address survives the round trip";
    EXPECT_EQ(again.iOSEssentialVersion(), 13) << "the other platform is kept";

    // Refused: the wrong token, and a record without a store address (not even sent).
    struct Refusal {
        char const* name;
        std::string token;
        std::string url;
    };
    // Each attempt starts from a fresh read and sets version 1, a value that would show up in the
    // final read if it had been stored. A refused upload still counts as one, so
    // CurrentUploadCount alone does not mean success; IsUploadError has to be asked too.
    for (Refusal const& r : { Refusal { "wrong token", "not-the-token", "https://store.example/app" }, Refusal { "no store address", kTOKEN, "" } }) {
        PlatformVersionSetting bad(log.Sink());
        ASSERT_TRUE(bad.UpdatePlatformData(base));
        bad.m_AosURL = r.url;
        bad.m_AosEssentialVersion = 1;
        bad.UploadServerPlatform(base, r.token, "AOS", true);
        EXPECT_TRUE(bad.IsUploadError()) << r.name;
        EXPECT_EQ(bad.CurrentUploadCount(), 1) << r.name;
    }
    PlatformVersionSetting last(log.Sink());
    ASSERT_TRUE(last.UpdatePlatformData(base));
    EXPECT_EQ(last.AOSEssentialVersion(), 14);
}

// The author raises the essential version with the tool, on the backend the game talks to; the next start
// of an older build tells the player and sends them to the store page.
TEST(VersionsToolEndToEnd, ANewEssentialVersionSendsAnOldBuildToTheStorePage)
{
    using testing_support::Quote;
    using testing_support::RunCommand;
    testing_support::DevBackend backend;
    fs::path const work = backend.Root() / "author";
    fs::create_directories(work);
    fs::path const records = work / "versions.json";
    fs::path const token = work / "developer-token";
    std::ofstream(token) << testing_support::kDEVELOPER_TOKEN << "\n";
    ::chmod(token.c_str(), 0600);
    std::string const tool = Quote(CINESTORY_VERSIONS_TOOL) + " --server " + backend.BaseUrl() + " --token-file " + Quote(token);

    ASSERT_EQ(RunCommand(tool + " show " + Quote(records)), 0);
    // One above the running build's own version makes this build the outdated one.
    int const newer = Constants::kVERSION + 1;
    {
        // The author adds the new build's entry to the file, then makes it the essential one.
        std::ifstream in(records);
        nlohmann::ordered_json file = nlohmann::ordered_json::parse(in);
        auto& versions = file["AOS"]["VERSION"];
        ASSERT_FALSE(versions.empty());
        // The entry is copied by value before the insertion, because adding a key to an
        // ordered_json can move its elements in memory. The copy keeps the other fields of the
        // first build and gets only a new code.
        nlohmann::ordered_json entry = versions.begin().value();
        entry["VERSION_CODE"] = newer;
        versions["9.9.9"] = entry;
        std::ofstream(records, std::ios::trunc) << file.dump(1);
    }
    ASSERT_EQ(RunCommand(tool + " set " + Quote(records) + " AOS " + std::to_string(newer)), 0);
    ASSERT_EQ(RunCommand(tool + " check " + Quote(records)), 0) << "the essential version names a build of the list";
    ASSERT_EQ(RunCommand(tool + " upload " + Quote(records)), 0);
    std::string const store = backend.Call("onGetServerData", "").json["AOS"].value("URL", "");
    ASSERT_FALSE(store.empty());

    testing_support::GameHarness game;
    testing_support::UseForGame(backend);
    // The popup is looked up anew at each call and is null until the manager reports an active
    // one, so the lambda also serves as a wait condition.
    auto popup = [&game]() -> UITitlePopup* {
        return PopupManager::Instance().IsActivePopup() ? game.Scene().FindObjectOfType<UITitlePopup>(true) : nullptr;
    };
    ASSERT_TRUE(game.StepUntil([&] { return UIInstanceManager::Instance().IsCreated<UIBundle>() && popup(); }));
    EXPECT_EQ(popup()->m_LabelText->Text(), Varnock::TextManager::Instance().GetLocalText(UIBundle::kSTRING_OLD_VERSION_TEXT));
    auto const opened = engine::UrlOpener::Requests().size();
    UIPopupButton* confirm = nullptr;
    // Without a break the last button active in the hierarchy is taken; the null check below
    // covers the case of no active button.
    for (UIPopupButton* button : popup()->m_ButtonList)
        if (button->GetSceneObject().ActiveInHierarchy())
            confirm = button;
    ASSERT_NE(confirm, nullptr);
    confirm->OnTouchButton();
    game.Step(2);
    ASSERT_EQ(engine::UrlOpener::Requests().size(), opened + 1);
    EXPECT_EQ(engine::UrlOpener::Requests().back(), store);
}

}
