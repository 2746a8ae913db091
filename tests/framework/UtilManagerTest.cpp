/*
 * Checks how the resource and utility managers find text, turn it into records, open links and do
 * small sums. Bundle tests hand the resource manager a fake source that logs each lookup, so they
 * can tell a refused request from one that found nothing. Where the build's bundle settings
 * matter, a helper writes a settings file to a temporary folder and starts a runtime that reads
 * it. The remaining tests use the ordinary test runtime and look at what it recorded: problems,
 * opened addresses or a request to quit.
 */
#include "tests/support/TestRuntime.h"

#include "framework/manager/GameManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/util/UtilManager.h"

#include "engine/assets/Json.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/UrlOpener.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using testing_support::TestRuntime;
using Varnock::ResourceManager;
using Varnock::UtilManager;

// The defaults show which keys a record left out. Keys that no field names, such as OLD and EXTRA
// below, are skipped without a problem being reported.
struct TipData {
    int INDEX { 0 };
    std::string TEXT { "none" };
    std::vector<int> TAGS;
    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &TipData::INDEX);
        field("TEXT", &TipData::TEXT);
        field("TAGS", &TipData::TAGS);
    }
};

enum class kBUNDLE { Atlas, Scripts };
// The parameter has no name because it serves only to pick this table for the enum. The names here
// are what bundle lookups start from.
constexpr auto EnumNameTable(kBUNDLE)
{
    return std::to_array<engine::EnumEntry<kBUNDLE>>({ { kBUNDLE::Atlas, "Atlas" }, { kBUNDLE::Scripts, "Scripts" } });
}

// Logs every lookup, then answers a single file. The log belongs to the test, because the source
// itself is handed over to the resource manager and can no longer be reached.
class FakeBundles : public Varnock::IBundleSource {
public:
    explicit FakeBundles(std::vector<std::pair<std::string, std::string>>* asked) : m_Asked(asked) { }
    std::optional<std::string> LoadBundleText(std::string_view bundle, std::string_view file) override
    {
        m_Asked->emplace_back(bundle, file);
        // Compares only the end of the path, so the answer does not depend on the prefix from the
        // settings. The second record lacks TAGS and has a key that is not a field.
        if (file.ends_with("CHAPTER_SEQ.json"))
            return R"([{"INDEX":10000,"TAGS":[1,2]},{"INDEX":10001,"EXTRA":1}])";
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, std::string>>* m_Asked;
};

// A run of a build whose resources carry bundle settings of their own, read at start as the game reads
// them; the game's resources stand behind them.
class BundleSettingsRun {
public:
    explicit BundleSettingsRun(std::string const& bundleType, std::string const& sheetType, std::string const& prefix)
    {
        static std::atomic<int> counter { 0 };
        // The process id keeps parallel test processes apart, and the counter separates runs
        // within one process.
        m_Folder = std::filesystem::temp_directory_path() / ("cinestory-bundle-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A finished process may have had the same id and left its folder behind.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "resources");
        std::filesystem::create_directories(m_Folder / "data");
        // The two editor fields stay the same in every run, while the build's own types and the
        // path prefix come from the caller.
        engine::Json const settings = { { "m_EditorBundleType", "Server" }, { "m_EditorSheetType", "None" }, { "m_BundleType", bundleType },
            { "m_SheetType", sheetType }, { "m_BundleResourcePath", prefix }, { "m_OutPutPath", "Assets/AssetBundles/" }, { "m_HasDeleteGSheetLib", true },
            { "m_ListOfSettingData", engine::Json::array() } };
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the runtime starts and reads it.
        std::ofstream(m_Folder / "resources" / "AssetBundleSetting.json") << settings.dump();
        // A process-wide setting, made before the runtime exists. The destructor clears it again,
        // so two runs must not overlap.
        engine::Application::SetDataPath(m_Folder / "data");
        engine::RuntimeOptions options;
        options.resourceRoot = m_Folder / "resources";
        m_Runtime = std::make_unique<engine::Runtime>(options);
        m_Runtime->GetResources().AddRoot(CINESTORY_RESOURCE_DIR);
        m_Runtime->SetPlatform(&m_Platform);
    }
    ~BundleSettingsRun()
    {
        // The runtime goes first, while the platform it points to and the folder it reads from
        // still exist.
        m_Runtime.reset();
        engine::Application::SetDataPath({});
        std::error_code error;
        // The overload with an error code does not throw for a file it cannot remove, which
        // matters in a destructor.
        std::filesystem::remove_all(m_Folder, error);
    }

private:
    std::filesystem::path m_Folder;
    engine::HeadlessPlatform m_Platform;
    std::unique_ptr<engine::Runtime> m_Runtime;
};

TEST(UtilManager, RecordListsFromText)
{
    TestRuntime t;
    // An empty array, absent text and empty text all mean no records. None of them counts as a
    // problem, as the check further down shows.
    EXPECT_TRUE(UtilManager::ParseToJsonData<TipData>(std::string("[]")).empty());
    EXPECT_TRUE(UtilManager::ParseToJsonData<TipData>(std::nullopt).empty());
    EXPECT_TRUE(UtilManager::ParseToJsonData<TipData>(std::string()).empty());
    auto tips = UtilManager::ParseToJsonData<TipData>(std::string(R"([{"INDEX":1,"TEXT":"a","OLD":0},{"TAGS":[4]}])"));
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].TEXT, "a");
    EXPECT_EQ(tips[1].INDEX, 0);
    EXPECT_EQ(tips[1].TEXT, "none");
    EXPECT_EQ(tips[1].TAGS, std::vector<int> { 4 });
    EXPECT_TRUE(t.Problems().empty());
    // A single object is not a list: the result is empty and, unlike with missing text, a problem
    // is recorded.
    EXPECT_TRUE(UtilManager::ParseToJsonData<TipData>(std::string(R"({"INDEX":1})")).empty());
    EXPECT_EQ(t.Problems().size(), 1u) << "bad data is reported";
}

TEST(ResourceManager, BundleLookupsFollowTheBundleSettings)
{
    TestRuntime t;
    auto& resources = ResourceManager::Instance();
    EXPECT_FALSE(resources.LoadBundleJson(kBUNDLE::Scripts, "Scripts/Chapter/CHAPTER_SEQ").has_value())
        << "nothing is loaded before the content bundles";
    std::vector<std::pair<std::string, std::string>> asked;
    resources.SetBundleSource(std::make_unique<FakeBundles>(&asked));

    auto chapters = UtilManager::ParseToBundleJson<TipData>(kBUNDLE::Scripts, "Scripts/Chapter/CHAPTER_SEQ");
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[1].INDEX, 10001);
    ASSERT_EQ(asked.size(), 1u);
    // The enum's name "Scripts" reaches the source in lower case. The path gets the prefix from
    // the settings in front and .json at the end, while its own letters keep their case.
    EXPECT_EQ(asked[0].first, "scripts");
    EXPECT_EQ(asked[0].second, "Assets/Editor Default Resources/BundleResources/Scripts/Chapter/CHAPTER_SEQ.json");
    EXPECT_TRUE(UtilManager::ParseToBundleJson<TipData>(kBUNDLE::Scripts, "Scripts/Missing").empty());
    EXPECT_EQ(UtilManager::ParseToBundleData<TipData>(kBUNDLE::Scripts, "Scripts/Chapter/CHAPTER_SEQ", ".json").size(), 2u)
        << "a text asset by its own extension";
    // The extension is part of the file asked for. The fake has nothing under .txt, and a miss
    // becomes an empty list.
    EXPECT_TRUE(UtilManager::ParseToBundleData<TipData>(kBUNDLE::Scripts, "Scripts/Chapter/CHAPTER_SEQ", ".txt").empty());
}

TEST(ResourceManager, ABuildWithLocalBundlesReadsOnlyVideoBundlesAndASafePrefixedPath)
{
    {
        // The inner block ends this run before the next one starts, as both use the process-wide
        // data path.
        BundleSettingsRun run("Local", "None", "B/");
        auto& resources = ResourceManager::Instance();
        std::vector<std::pair<std::string, std::string>> asked;
        resources.SetBundleSource(std::make_unique<FakeBundles>(&asked));
        // With local bundles these requests are turned down before the source is asked, which the
        // empty log proves. An empty result alone would not, since the fake finds nothing for them
        // either.
        EXPECT_FALSE(resources.LoadBundle(kBUNDLE::Atlas, "Atlas/UI", ".png").has_value());
        EXPECT_FALSE(resources.LoadBundle("None", "x", ".mp4").has_value());
        EXPECT_FALSE(resources.LoadBundle("chapter03", "x", ".mp4").has_value()) << "video names match exactly";
        EXPECT_TRUE(asked.empty());
        // The one request let through. The name must match as written, yet the source receives it
        // in lower case, with the path made of "B/", the given path and ".mp4".
        resources.LoadBundle("Chapter03", "Video/Chapter03/E1", ".mp4");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, "chapter03");
        EXPECT_EQ(asked[0].second, "B/Video/Chapter03/E1.mp4");
    }
    // Server bundles with no prefix: a path that would leave the bundle is refused before any lookup.
    BundleSettingsRun run("Server", "None", "");
    auto& resources = ResourceManager::Instance();
    std::vector<std::pair<std::string, std::string>> asked;
    resources.SetBundleSource(std::make_unique<FakeBundles>(&asked));
    // One path climbs out at once, one is absolute, and one goes down a folder before climbing
    // two.
    for (char const* bad : { "../save", "/etc/passwd", "a/../../b" })
        EXPECT_FALSE(resources.LoadBundle("Scripts", bad, ".json").has_value()) << bad;
    // The length is given because a plain literal would end at the zero character, leaving only
    // the harmless "a".
    EXPECT_FALSE(resources.LoadBundle("Scripts", std::string_view("a\0b", 3), ".json").has_value());
    EXPECT_TRUE(asked.empty());
}

TEST(ResourceManager, SheetModeAlwaysGivesEmptyTextAndResourcesAreRead)
{
    {
        TestRuntime t;
        auto& resources = ResourceManager::Instance();
        auto text = resources.LoadResourceJson("Settings/Device");
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("androidApiLevel"), std::string::npos);
        EXPECT_FALSE(resources.LoadResourceJson("Scripts/NOWHERE").has_value());
        // The path leads out of the resource folder and gives no value, just like a name that does
        // not exist.
        EXPECT_FALSE(resources.LoadResourceJson("../CMakeLists").has_value());
    }
    BundleSettingsRun run("Server", "Always", "");
    auto& resources = ResourceManager::Instance();
    // Compares with a present but empty text; an absent value would not be equal. The same path
    // gave real content in the block above, so the sheet mode alone makes the difference.
    EXPECT_EQ(resources.LoadResourceJson("Settings/Device"), std::string());
    EXPECT_EQ(resources.LoadBundleJson("Scripts", "x"), std::string());
}

TEST(UtilManager, MailLinkCarriesTheDeviceBlockAndEscapesEverySpace)
{
    TestRuntime t;
    engine::DeviceInfo& device = engine::DeviceInfo::Current();
    // Fixed facts, so that the link can be compared letter by letter.
    device.deviceModel = "Pixel 7";
    device.appVersion = "1.0.14";
    device.platformName = "Android";
    auto link = UtilManager::Instance().BuildMailLink("help@example.com", "Hi there+you", "Body", "uid-1", "Guest", 12);
    ASSERT_TRUE(link.has_value());
    // The device block comes before the player's own text, and its line breaks are escaped along
    // with everything else in the body.
    std::string const block = "<br>\n-------------------------------------<br>\nID : uid-1<br>\nDEVICE MODEL : Pixel 7"
                              "<br>\nVERSION : 1.0.14<br>\nBUNDLE VERSION : 12<br>\nPLATFORM : Android<br>\nLOGIN : Guest"
                              "<br>\n-------------------------------------<br>\nBody";
    // A space becomes %20 and a real plus becomes %2B. A bare + would be ambiguous, as form
    // encoding uses it for a space, so the link may contain none.
    EXPECT_EQ(*link, "mailto:help@example.com?subject=Hi%20there%2Byou&body=" + UtilManager::EscapeURL(block));
    EXPECT_EQ(link->find('+'), std::string::npos);
    EXPECT_EQ(link->find(' '), std::string::npos);
    // Escaping works on UTF-8 bytes: the Korean syllable takes three of them, ED 95 9C. The slash
    // is escaped as well, so this suits a single value and not a whole address.
    EXPECT_EQ(UtilManager::EscapeURL("a b+c/한"), "a%20b%2Bc%2F%ED%95%9C");

    // The first three try to add further mail fields after the address. The others lack an @, have
    // two, have a domain without a dot, or are empty.
    for (char const* bad : { "help@example.com?cc=x@evil.com", "a@b.com&bcc=c@d.com", "a@b.com\nBcc: x@y.z", "nobody",
             "two@@example.com", "a@localhost", "" })
        EXPECT_FALSE(UtilManager::Instance().SendToMail(bad, "s", "b", "u", "Guest", 1)) << bad;
    EXPECT_TRUE(engine::UrlOpener::Requests().empty());
    EXPECT_TRUE(UtilManager::Instance().SendToMail("help@example.com", "s", "b", "u", "Guest", 1));
    ASSERT_EQ(engine::UrlOpener::Requests().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(engine::UrlOpener::Requests()[0].rfind("mailto:help@example.com?subject=s&body=", 0), 0u);
}

TEST(UtilManager, OpenUrlRunsTheContinuationOnceWhenFocusReturns)
{
    TestRuntime t;
    // Called only so that the manager exists before the focus changes below.
    Varnock::GameManager::Instance();
    auto& util = UtilManager::Instance();
    int resumed = 0;
    util.OpenURL("https://example.com/store", [&] { ++resumed; });
    // Both addresses are opened, but just one continuation runs later. The two raise the same
    // counter, so the test does not say which of them it was.
    util.OpenURL("https://example.com/store", [&] { ++resumed; }); // a second touch before the player returns
    EXPECT_EQ(engine::UrlOpener::Requests().size(), 2u);

    // Each focus change is followed by a frame before the counter is read. The second round of
    // losing and regaining focus shows that the continuation does not stay subscribed.
    t.Platform().SetFocus(false);
    t.Step();
    EXPECT_EQ(resumed, 0) << "losing focus does nothing";
    t.Platform().SetFocus(true);
    t.Step();
    EXPECT_EQ(resumed, 1);
    t.Platform().SetFocus(false);
    t.Step();
    t.Platform().SetFocus(true);
    t.Step();
    EXPECT_EQ(resumed, 1) << "the handler unsubscribed itself";
}

TEST(UtilManager, OnlyWebAndMailAddressesAreOpened)
{
    TestRuntime t;
    // Other schemes, a scheme that is not at the very start, one with nothing after it, and an
    // address with a space and a line break.
    for (char const* bad : { "file:///etc/passwd", "javascript:alert(1)", "-x https://a.b", "https://", "http://a b\n", "ftp://x" })
        EXPECT_FALSE(engine::UrlOpener::Open(bad)) << bad;
    // The scheme is matched without regard to case. Only these three appear in the requests, so a
    // refused address leaves no record.
    for (char const* good : { "https://example.com/a?b=c", "HTTP://example.com", "mailto:help@example.com" })
        EXPECT_TRUE(engine::UrlOpener::Open(good)) << good;
    EXPECT_EQ(engine::UrlOpener::Requests().size(), 3u);
}

TEST(UtilManager, SmallHelpers)
{
    TestRuntime t;
    // Start, time and end. Both limits at 0 mean no limit, but an end of 0 with a start set does
    // not leave the range open: 25 after 10 is still refused.
    EXPECT_TRUE(UtilManager::IsValidTime(0, 123, 0));
    EXPECT_FALSE(UtilManager::IsValidTime(10, 5, 20));
    EXPECT_TRUE(UtilManager::IsValidTime(10, 15, 20));
    EXPECT_FALSE(UtilManager::IsValidTime(10, 25, 0));
    // From 5 to 5 there is nothing to hit, and 0 to 10 out of 10 covers every roll, so both
    // results are certain despite the chance involved.
    EXPECT_FALSE(UtilManager::CheckRandom(5, 5, 10));
    EXPECT_TRUE(UtilManager::CheckRandom(0, 10, 10));
    // The width is twice the limit, so both sides are halved: 200 by 50 becomes 100 by 25. A size
    // that already fits is not enlarged.
    EXPECT_EQ(UtilManager::FixedToMaxSize(100, 100, 200, 50), engine::Vec2(100, 25));
    EXPECT_EQ(UtilManager::FixedToMaxSize(100, 100, 80, 50), engine::Vec2(80, 50));
    // Three objects 100 apart, centred on 0, span 200, so the first stands at -100. Vertically the
    // row starts at the top, hence +100.
    EXPECT_FLOAT_EQ(UtilManager::GetFirstObjectPositionX(100, 3), -100);
    EXPECT_FLOAT_EQ(UtilManager::GetFirstObjectPositionY(100, 3), 100);
    // Milliseconds in, seconds out: (61000 - 1000) / 1000.
    EXPECT_DOUBLE_EQ(UtilManager::GetRemainTime(1000, 61000), 60);
    // Padding counts once on each side.
    EXPECT_EQ(UtilManager::GetHorizontalScrollConstentSize(300, 3, 10, { 5, 7, 0, 0 }, 80), engine::Vec2(332, 80));
    EXPECT_EQ(UtilManager::GetVerticalScrollConstentSize(300, 3, 10, { 0, 0, 5, 7 }, 80), engine::Vec2(80, 332));
    // Each axis is limited separately around a centre of 0, so one corner tests the positive limit
    // of x and the negative limit of y.
    EXPECT_EQ(UtilManager::Instance().ClampPositionWithScreenSize({ 1000, -1000 }), engine::Vec2(360, -780));

    // Changing the device facts shows that the level is looked up at each call and not kept by the
    // manager.
    engine::DeviceInfo::Current().androidApiLevel = 32;
    EXPECT_EQ(UtilManager::Instance().GetAndoridAPILevel(), 32);
}

TEST(UtilManager, DeviceFactsComeFromTheSettings)
{
    TestRuntime t;
    // Nothing is set beforehand, so this is the value a new runtime starts with, whatever another
    // test wrote into the device facts.
    EXPECT_EQ(UtilManager::Instance().GetAndoridAPILevel(), 33);
    EXPECT_EQ(engine::DeviceInfo::Current().systemLanguage, "Korean");
    EXPECT_FALSE(engine::DeviceInfo::Current().cultureName.empty());
}

TEST(UtilManager, KillAppAsksTheApplicationToQuit)
{
    TestRuntime t;
    // Only files a request, so the process goes on and the test can read the flag.
    UtilManager::Instance().KillApp();
    EXPECT_TRUE(t.Runtime().IsQuitRequested());
}

TEST(ResourceManager, TypedResourcesByPath)
{
    TestRuntime t;
    // The part after # names a sprite inside the atlas. Without it, the same path gives the
    // texture, the atlas or its JSON table, depending on the type asked for.
    auto const sprite = ResourceManager::LoadResource<engine::Sprite>("Atlases/Common/CommonAtlas#PopupPanel");
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(ResourceManager::LoadResource<engine::Texture>("Atlases/Common/CommonAtlas"), nullptr);
    EXPECT_NE(ResourceManager::LoadResource<engine::SpriteAtlas>("Atlases/Common/CommonAtlas"), nullptr);
    auto const table = ResourceManager::LoadResource<engine::Json>("Atlases/Common/CommonAtlas");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->contains("sprites"));
    // A wrong sprite name in an existing atlas gives null, just as a missing file does.
    EXPECT_EQ(ResourceManager::LoadResource<engine::Sprite>("Atlases/Common/CommonAtlas#Nothing"), nullptr);
    EXPECT_EQ(ResourceManager::LoadResource<engine::Texture>("Atlases/Missing"), nullptr);
    EXPECT_EQ(ResourceManager::LoadResource<engine::Json>("../Settings/Device"), nullptr) << "never outside the resources";
}

}
