/*
 * Drives the SpriteManager singleton through a fixture that owns one Image, and checks which
 * sprite lands on that image, at what size, and how atlases enter and leave the cache. A test
 * first lists made-up atlases on the shelf, then calls a setter or a preload; the manager asks the
 * installed bundle source for the table and sheet, and the image's sprite name and rect show the
 * outcome. Preloads finish only as the runtime is stepped or a synchronous load needs the same
 * atlas, so those tests count callbacks before and after stepping. Because the manager outlives
 * each fixture, every test starts from a cleared cache and a newly installed source.
 */
#include "tests/game/TableTestSupport.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/SpriteManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/task/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using testing_support::TestRuntime;
constexpr SpriteManager::kSOURCE kSOURCE_BUNDLE = SpriteManager::kSOURCE::Bundle;
constexpr SpriteManager::kSOURCE kSOURCE_RESOURCES = SpriteManager::kSOURCE::Resources;

// The Atlas bundle as a test arranges it: atlas tables made up by the test (every sprite 40x20 at the
// top-left of a real sheet of the built atlas pack), the sheets themselves from that pack, and every other
// bundle from the script fixtures. Every atlas table asked for is noted.
class AtlasShelf : public Varnock::IBundleSource {
public:
    // The script files are held by shared pointer, so a folder that a test adds through the
    // fixture after SetUp is meant to be visible here too.
    AtlasShelf(std::shared_ptr<table_test::ScriptFiles> scripts)
        : m_Scripts(std::move(scripts))
        , m_Packs(testing_support::TestContent::BundleFolder())
    {
    }

    // Keyed by atlas path without resource prefix or extension, such as "Atlas/Common32", with the
    // sprite names as value. A path without an entry counts as an atlas that does not exist, while
    // an entry with an empty set would be an atlas without sprites.
    std::map<std::string, std::set<std::string>> atlases;
    // Kept in order and with repeats, so counting a path tells how often its table was read.
    std::vector<std::string> asked;

    // Only the "atlas" bundle is made up here. Returning nullopt is how the shelf says that a
    // table is not there.
    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override
    {
        if (bundleName != "atlas")
            return m_Scripts.LoadBundleText(bundleName, file);
        // Turns a full file name into the key used by the map: the resource prefix is cut from the
        // front and ".json" from the end, leaving "Atlas/Common32". File names in this bundle must
        // therefore carry both parts.
        std::string path(file.substr(testing_support::TestContent::ResourcePrefix().size()));
        path.resize(path.size() - std::string_view(".json").size());
        // Noted before the lookup, so requests for missing atlases count as well; the retry test
        // relies on this when it expects two entries.
        asked.push_back(path);
        auto it = atlases.find(path);
        if (it == atlases.end())
            return std::nullopt;
        // Every made-up table points at the same sheet whatever its path, so atlases from the
        // shelf can be told apart by sprite names but not by texture.
        engine::Json table { { "texture", "Atlas/Common32.png" }, { "sprites", engine::Json::object() } };
        // All sprites share this rect, which is why a setter that applies the sprite's own size
        // leaves the image 40 wide.
        for (auto const& name : it->second)
            table["sprites"][name] = { { "rect", { 0, 0, 40, 20 } } };
        return table.dump();
    }

    // Bytes are never made up, for any bundle, so loads through the shelf decode a real image and
    // the pixel comparisons mean something.
    std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view bundleName, std::string_view file) override
    {
        return m_Packs.LoadBundleBytes(bundleName, file);
    }

private:
    table_test::ScriptFilesSource m_Scripts;
    LocalContentBundleSource m_Packs;
};

// Members are built in declaration order, and the image needs the runtime's scene, so the runtime
// has to stay first. It is then also destroyed last.
class Sprites : public testing::Test {
protected:
    TestRuntime m_Runtime;
    std::shared_ptr<table_test::ScriptFiles> m_Files { table_test::InstallScriptFiles() };
    table_test::FakeProgress& m_Progress { table_test::InstallProgress() };
    // Not owned: the resource manager takes the shelf over in SetUp. It must not be used once a
    // test has installed another source.
    AtlasShelf* m_Shelf { nullptr };
    SpriteManager& m_Sprites { SpriteManager::Instance() };
    engine::Image& image { m_Runtime.Scene().CreateObject("Image", nullptr, true).AddComponent<engine::Image>() };

    void SetUp() override
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // clear drops atlases cached by an earlier test, which would otherwise answer without
        // asking this shelf.
        auto shelf = std::make_unique<AtlasShelf>(m_Files);
        m_Shelf = shelf.get();
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(shelf));
        m_Sprites.Clear();
    }

    // Replaces the whole name set of that path. An atlas already cached keeps its old sprites, so
    // shelve before the first load or clear in between.
    void Shelve(std::string const& path, std::set<std::string> names) { m_Shelf->atlases[path] = std::move(names); }

    // "(none)" means the image has no sprite at all. That differs from the manager's empty sprite,
    // which has a name of its own and stands in when an atlas is missing.
    std::string Shown() const { return image.GetSprite() ? image.GetSprite()->name : "(none)"; }
    engine::Vec2 Size() const
    {
        auto const rect = image.GetRectTransform()->GetRect();
        return { rect.width, rect.height };
    }
    // Axis 0 is the width and axis 1 the height.
    void Resize(float width, float height)
    {
        image.GetRectTransform()->SetSizeWithCurrentAnchors(0, width);
        image.GetRectTransform()->SetSizeWithCurrentAnchors(1, height);
    }
    // Fetches the sheet from the engine's resources without going through the manager, giving
    // tests an independent texture to compare with. The result is null if the atlas is missing, so
    // callers assert it first.
    std::shared_ptr<engine::Texture> SheetOf(std::string const& resourceAtlas)
    {
        auto atlas = m_Runtime.Runtime().GetResources().LoadAtlas(resourceAtlas);
        return atlas ? atlas->GetTexture() : nullptr;
    }
};

// Each shelved set holds just the names its setters should build, so a wrong atlas or pattern
// shows as a missing sprite.
TEST_F(Sprites, SettersAskForTheirAtlasAndNamePattern)
{
    Shelve("Atlas/Common32", { "icon_char3_favor", "deco_rank_3", "bg_rank_1", "icon_char4_chat", "icon_google", "icon_love_letter", "bg_rank2_contribute",
                                  "bg_rank_contribute" });
    Shelve("Atlas/ChapterSelectThumbnail", { "bg_chap2", "icon_char5_ending_hover", "icon_char5_ending" });
    Shelve("Atlas/Ranking", { "char2_ranking", "char2_ranking_off" });
    Shelve("Atlas/Album", { "icon_char1_album_on", "icon_char1_album_off", "icon_char2_album", "char3_album" });
    Shelve("Atlas/CharacterSettlement", { "char6_settlement_slot" });
    Shelve("Atlas/Achievement", { "ach_ferry_on", "ach_ferry_off" });

    // Some rows pin special cases: ranks 0 and 7 both end at "deco_rank_3", album tab 2 has one
    // icon without an on or off form, and user slot 4 drops the number that slot 2 keeps. No lobby
    // atlas is shelved, so the lobby rows cannot be answered by the made-up tables.
    struct Case {
        std::function<void()> set;
        char const* expected;
    } const cases[] {
        { [&] { m_Sprites.UpdateStoryFavorSprite(image, 3, false); }, "icon_char3_favor" },
        { [&] { m_Sprites.UpdateChapterSelectThumbnail(image, 2); }, "bg_chap2" },
        { [&] { m_Sprites.UpdateEndingImage(image, 5, true); }, "icon_char5_ending_hover" },
        { [&] { m_Sprites.UpdateEndingImage(image, 5, false); }, "icon_char5_ending" },
        { [&] { m_Sprites.UpdateRankingCharacterIcon(image, 0); }, "deco_rank_3" },
        { [&] { m_Sprites.UpdateRankingCharacterIcon(image, 7); }, "deco_rank_3" },
        { [&] { m_Sprites.UpdateRankingCharacterFrame(image, 1); }, "bg_rank_1" },
        { [&] { m_Sprites.UpdateRankingCharacterImage(image, 2, true); }, "char2_ranking" },
        { [&] { m_Sprites.UpdateRankingCharacterImage(image, 2, false); }, "char2_ranking_off" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 1, true); }, "icon_char1_album_on" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 1, false); }, "icon_char1_album_off" },
        { [&] { m_Sprites.UpateAlbumTabIcon(image, 2, true); }, "icon_char2_album" },
        { [&] { m_Sprites.UpateAlbumProfileImage(image, 3); }, "char3_album" },
        { [&] { m_Sprites.UpdateSettlementCharSlot(image, 6); }, "char6_settlement_slot" },
        { [&] { m_Sprites.UpdateChatProfileImage(image, 4, false); }, "icon_char4_chat" },
        { [&] { m_Sprites.UpdateAccountLinkIcon(image, "google"); }, "icon_google" },
        { [&] { m_Sprites.UpdateAchievementIcon(image, "ach_ferry", true); }, "ach_ferry_on" },
        { [&] { m_Sprites.UpdateAchievementIcon(image, "ach_ferry", false); }, "ach_ferry_off" },
        { [&] { m_Sprites.UpdateLobbySamplingBG(image, "lobby_char2"); }, "bg_lobby_char2" },
        { [&] { m_Sprites.UpdateLobbyImage(image, "lobby_char2"); }, "lobby_char2" },
        { [&] { m_Sprites.UpdateSprite(image, kSPRITE::LobbyImage, "lobby_char2"); }, "lobby_char2" },
        { [&] { m_Sprites.UpdateRankingUserSlotBG(image, 2); }, "bg_rank2_contribute" },
        { [&] { m_Sprites.UpdateRankingUserSlotBG(image, 4); }, "bg_rank_contribute" },
    };
    for (auto const& c : cases) {
        // Without the reset, a setter that does nothing could pass on the sprite of the row
        // before; the two "deco_rank_3" rows follow each other directly.
        image.SetSprite(nullptr);
        c.set();
        EXPECT_EQ(Shown(), c.expected);
    }
    // Each atlas was loaded once and then answered from the cache.
    std::set<std::string> const distinct(m_Shelf->asked.begin(), m_Shelf->asked.end());
    // The set drops repeats, so equal sizes mean no path was asked for twice, although many rows
    // share Common32.
    EXPECT_EQ(distinct.size(), m_Shelf->asked.size());
}

TEST_F(Sprites, MaxSizesFitTheImageIntoASquareInWholeUnits)
{
    struct Case {
        engine::Vec2 size;
        int limit;
        engine::Vec2 square;     // UpdateMaxSize
        engine::Vec2 horizontal; // UpdateMaxHorizontalSize
    };
    // In the first row the height is 200 * 100 / 300 = 66.67, cut to 66. In the second the square
    // fit gives 66 x 100, and widening that to 100 gives a height of 100 * 100 / 66 = 151.5151
    // rather than 150, so the cut carries over. The third is already inside the square and stays
    // as it is, but the horizontal form still enlarges it to the full width.
    Case const cases[] = {
        { { 300, 200 }, 100, { 100, 66 }, { 100, 66 } },
        { { 200, 300 }, 100, { 66, 100 }, { 100, 151.5151f } },
        { { 50, 40 }, 100, { 50, 40 }, { 100, 80 } },
    };
    for (Case const& c : cases) {
        Resize(c.size.x, c.size.y);
        SpriteManager::UpdateMaxSize(image, c.limit);
        EXPECT_EQ(Size(), c.square) << c.size.x << " x " << c.size.y;
        // The first call has changed the rect, so the starting size is set again before the second
        // form is measured.
        Resize(c.size.x, c.size.y);
        SpriteManager::UpdateMaxHorizontalSize(image, c.limit);
        EXPECT_NEAR(Size().x, c.horizontal.x, 0.01f);
        EXPECT_NEAR(Size().y, c.horizontal.y, 0.01f);
    }
}

TEST_F(Sprites, AMissingAtlasGivesTheEmptySpriteAndIsTriedAgain)
{
    // Nothing is shelved yet, so this load fails and must leave no trace in the cache.
    m_Sprites.UpdateStoryFavorSprite(image, 2, true);
    EXPECT_EQ(Shown(), SpriteManager::kTEXTURE_EMPTY);
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    // Repeated calls hand out the same sprite object, not a new one each time.
    EXPECT_EQ(m_Sprites.GetEmptySprite(), m_Sprites.GetEmptySprite());

    // The Atlas bundle arrives.
    Shelve("Atlas/Common32", { "icon_char2_favor" });
    m_Sprites.UpdateStoryFavorSprite(image, 2, true);
    EXPECT_EQ(Shown(), "icon_char2_favor");
    EXPECT_FLOAT_EQ(Size().x, 40);
    EXPECT_TRUE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    // One request for the failed load and one for the successful one: the failure was not
    // remembered, and a found atlas is not asked for again.
    EXPECT_EQ(m_Shelf->asked.size(), 2u);

    // A name the atlas lacks gives no sprite; an object picture then also collapses.
    m_Sprites.UpdateStoryFavorSprite(image, 9, false);
    EXPECT_EQ(Shown(), "(none)");
    Shelve("Atlas/StoryObject", { "obj_desk" });
    // A size unlike the sprite's 40 x 20 shows that the call with false leaves the rect alone, and
    // gives the later collapse to zero something to change.
    Resize(50, 50);
    m_Sprites.UpdateObjectImage(image, "obj_desk", false);
    EXPECT_FLOAT_EQ(Size().x, 50);
    m_Sprites.UpdateObjectImage(image, "obj_none", true);
    EXPECT_EQ(Shown(), "(none)");
    EXPECT_FLOAT_EQ(Size().x, 0);
    EXPECT_FLOAT_EQ(Size().y, 0);

    m_Sprites.Clear();
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
}

TEST_F(Sprites, APreloadedAtlasGivesWhatASynchronousLoadGives)
{
    Shelve("Atlas/Common32", { "icon_char2_favor" });
    // The localized case needs a language that has an atlas, because the atlas path is built from
    // it.
    m_Progress.language = "Korean";
    struct Case {
        char const* name;
        SpriteManager::kSOURCE source;
        kSPRITE atlas;
        bool isLocalized;
        std::string sprite;
    };
    for (Case const& c : { Case { "a bundle atlas", kSOURCE_BUNDLE, kSPRITE::Common32, false, "icon_char2_favor" },
             Case { "a localized resource atlas", kSOURCE_RESOURCES, kSPRITE::Localization, true, "title_logo" } }) {
        SCOPED_TRACE(c.name);
        // Each source has its own synchronous entry point; the lambda hides this so that both
        // cases run through the same checks. It reads the current case by reference and is used
        // only within the iteration.
        auto const load = [&] {
            return c.source == kSOURCE_BUNDLE ? m_Sprites.LoadSpriteFromAtlas(c.atlas, c.sprite, c.isLocalized)
                                              : m_Sprites.LoadSprite(c.atlas, c.sprite, c.isLocalized);
        };
        m_Sprites.Clear();
        // This sprite is the reference for the preloaded one. It is held here, so it survives the
        // clear that follows.
        auto const direct = load();
        ASSERT_TRUE(direct && direct->texture);
        ASSERT_EQ(direct->name, c.sprite);

        // Without this clear the atlas would still be cached, and the preload would report ready
        // at once instead of decoding.
        m_Sprites.Clear();
        int ready = 0;
        m_Sprites.PreloadAtlas(c.source, c.atlas, c.isLocalized, [&ready] { ++ready; });
        // The atlas joins the cache on the main thread, in a later frame.
        EXPECT_EQ(ready, 0);
        EXPECT_FALSE(m_Sprites.IsAtlasCached(c.atlas));
        // Stepping runs the frames in which the worker's result can reach the main thread.
        ASSERT_TRUE(m_Runtime.StepUntil([&ready] { return ready > 0; }));
        EXPECT_EQ(ready, 1);
        EXPECT_TRUE(m_Sprites.IsAtlasCached(c.atlas));

        auto const preloaded = load();
        ASSERT_TRUE(preloaded && preloaded->texture);
        EXPECT_EQ(preloaded->name, direct->name);
        EXPECT_EQ(preloaded->rect, direct->rect);
        EXPECT_EQ(preloaded->texture->Width(), direct->texture->Width());
        EXPECT_EQ(preloaded->texture->Height(), direct->texture->Height());
        // Matching names and rects could still hide a different decode, so the pixels are compared
        // as well.
        EXPECT_EQ(preloaded->texture->Pixels(), direct->texture->Pixels());

        // A cached atlas is ready at once and is not decoded again.
        m_Sprites.PreloadAtlas(c.source, c.atlas, c.isLocalized, [&ready] { ++ready; });
        EXPECT_EQ(ready, 2);
        // Compares the sprite pointers: the same object comes back, so the second preload did not
        // replace the cached atlas.
        EXPECT_EQ(load(), preloaded);
    }
    for (auto const& problem : m_Runtime.Problems())
        ADD_FAILURE() << problem;

    // One that is not there is ready at once, with nothing cached, and is tried again on the next ask.
    m_Progress.language = "Japanese";
    // The default has to be a language without an atlas too, otherwise the localized request would
    // fall back and succeed.
    m_Progress.defaultLanguage = "Japanese";
    m_Sprites.Clear();
    int ready = 0;
    m_Sprites.PreloadAtlas(kSOURCE_BUNDLE, kSPRITE::Album, false, [&ready] { ++ready; });
    m_Sprites.PreloadAtlas(kSOURCE_RESOURCES, kSPRITE::Localization, true, [&ready] { ++ready; });
    EXPECT_EQ(ready, 2);
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Album));
    EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Localization));
    // Lets any work still queued finish and deliver, so that a second, late callback would show in
    // the count.
    m_Runtime.Runtime().Pool().WaitIdle();
    m_Runtime.Step(2);
    EXPECT_EQ(ready, 2);
}

TEST_F(Sprites, ALoadDuringADecodeWaitsForItInsteadOfDecodingAgain)
{
    Shelve("Atlas/Common32", { "icon_char2_favor" });
    int ready = 0;
    m_Sprites.PreloadAtlas(kSOURCE_BUNDLE, kSPRITE::Common32, false, [&ready] { ++ready; });
    // A second preload of the same atlas joins the first.
    m_Sprites.PreloadAtlas(kSOURCE_BUNDLE, kSPRITE::Common32, false, [&ready] { ++ready; });
    ASSERT_EQ(ready, 0);

    // The atlas is needed now, while its decode is pending. The call returns with the sprite in
    // place and has already told both waiting preloads, so ready is 2 without a single frame being
    // stepped.
    m_Sprites.UpdateStoryFavorSprite(image, 2, true);
    EXPECT_EQ(Shown(), "icon_char2_favor");
    EXPECT_FLOAT_EQ(Size().x, 40);
    EXPECT_TRUE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    EXPECT_EQ(ready, 2);
    auto const shown = image.GetSprite();

    // The worker's answer, when it comes back, changes nothing.
    m_Runtime.Runtime().Pool().WaitIdle();
    m_Runtime.Step(2);
    EXPECT_EQ(ready, 2);
    // The same sprite object as before shows that the late result did not overwrite the atlas that
    // is already in use.
    EXPECT_EQ(m_Sprites.LoadSpriteFromAtlas(kSPRITE::Common32, "icon_char2_favor", false), shown);
    // The table and the sheet were read once: one decode.
    EXPECT_EQ(std::count(m_Shelf->asked.begin(), m_Shelf->asked.end(), "Atlas/Common32"), 1);
}

TEST_F(Sprites, SeveralAtlasesPreloadedTogetherAreReadyOnceWhenTheLastIsIn)
{
    Shelve("Atlas/Common32", { "icon_char2_favor" });
    Shelve("Atlas/Album", { "icon_char1_album_on" });
    using Request = SpriteManager::AtlasRequest;
    // Two atlases that must be decoded and one that fails at once, so the group callback has to
    // cope with members settling at different times.
    std::vector<Request> const atlases { { kSOURCE_BUNDLE, kSPRITE::Common32, false }, { kSOURCE_BUNDLE, kSPRITE::Album, false },
        // Not on the shelf: settled at once, holding back nothing.
        { kSOURCE_BUNDLE, kSPRITE::Ranking, false } };
    int ready = 0;
    m_Sprites.PreloadAtlases(atlases, [&ready] { ++ready; });
    EXPECT_EQ(ready, 0);
    ASSERT_TRUE(m_Runtime.StepUntil([&ready] { return ready > 0; }));
    EXPECT_TRUE(m_Sprites.IsAtlasCached(kSPRITE::Common32));
    EXPECT_TRUE(m_Sprites.IsAtlasCached(kSPRITE::Album));
    // Further frames would reveal a callback made per atlas instead of one for the group.
    m_Runtime.Step(2);
    EXPECT_EQ(ready, 1);

    // All cached, or nothing asked for: ready at once.
    m_Sprites.PreloadAtlases(std::span(atlases).first(2), [&ready] { ++ready; });
    EXPECT_EQ(ready, 2);
    m_Sprites.PreloadAtlases({}, [&ready] { ++ready; });
    EXPECT_EQ(ready, 3);
}

// The decode starts under Korean and the language is English by the time it ends. Were the old
// result installed, the logo would come from the Korean sheet, which the texture comparison would
// catch.
TEST_F(Sprites, AClearDuringADecodeInstallsNothingOfTheOldRun)
{
    auto const english = SheetOf("Atlas/Localization_English");
    ASSERT_TRUE(english);
    struct Case {
        char const* name;
        bool isRestart;
    };
    for (Case const& c : { Case { "a restart", true }, Case { "a language change", false } }) {
        SCOPED_TRACE(c.name);
        m_Sprites.Clear();
        m_Progress.language = "Korean";
        bool ready = false;
        m_Sprites.PreloadAtlas(kSOURCE_RESOURCES, kSPRITE::Localization, true, [&ready] { ready = true; });
        ASSERT_FALSE(ready);
        // Both ways of dropping the atlas must cancel the pending decode: the full clear and the
        // one for localized art alone.
        if (c.isRestart)
            m_Sprites.Clear();
        else
            m_Sprites.ClearLocalizationAtlas();
        // Changed only after the drop, so the running decode belongs to the old language.
        m_Progress.language = "English";

        // The dropped decode still tells its waiter, and leaves the cache as it is.
        ASSERT_TRUE(m_Runtime.StepUntil([&ready] { return ready; }));
        EXPECT_FALSE(m_Sprites.IsAtlasCached(kSPRITE::Localization));
        m_Sprites.UpdateLocalizationImage(image, "title_logo", false);
        EXPECT_EQ(image.GetSprite()->texture, english);
    }

    // The manager gone while its decode runs: the answer finds no one and nothing breaks.
    bool ready = false;
    // Starts from an empty cache so that the preload really has to decode. The callback refers to
    // a local flag, which outlives the frames stepped below.
    m_Sprites.Clear();
    m_Sprites.PreloadAtlas(kSOURCE_RESOURCES, kSPRITE::LobbyImage, false, [&ready] { ready = true; });
    m_Sprites.DisposeObject();
    m_Runtime.Runtime().Pool().WaitIdle();
    m_Runtime.Step(2);
    // Unlike a clear, disposing the manager leaves the waiter uncalled. The manager is fetched
    // anew for the last check because m_Sprites was bound before the dispose.
    EXPECT_FALSE(ready);
    EXPECT_FALSE(SpriteManager::Instance().IsAtlasCached(kSPRITE::LobbyImage));
}

TEST_F(Sprites, LocalizedArtFollowsTheLanguageAndFallsBackToTheDefault)
{
    // The app ships a Korean and an English localized atlas, no Japanese one.
    auto const korean = SheetOf("Atlas/Localization_Korean");
    auto const english = SheetOf("Atlas/Localization_English");
    ASSERT_TRUE(korean && english);
    m_Progress.language = "Korean";
    m_Sprites.UpdateLocalizationImage(image, "title_logo", true);
    ASSERT_EQ(Shown(), "title_logo");
    EXPECT_EQ(image.GetSprite()->texture, korean);
    // Passing true applies the sprite's own size, 800 wide; the later calls pass false because
    // only the texture matters there.
    EXPECT_FLOAT_EQ(Size().x, 800);

    // Switching the language keeps the cached atlas until it is dropped.
    m_Progress.language = "Japanese";
    m_Sprites.UpdateLocalizationImage(image, "title_logo", false);
    EXPECT_EQ(image.GetSprite()->texture, korean);
    m_Sprites.ClearLocalizationAtlas();
    m_Sprites.UpdateLocalizationImage(image, "title_logo", false);
    EXPECT_EQ(image.GetSprite()->texture, english);

    // A stored language that is not a plain name never reaches a path.
    m_Progress.language = "../Localization_Korean";
    // The English atlas is cached at this point, so without the drop the odd language would never
    // be looked at and the check would prove nothing.
    m_Sprites.ClearLocalizationAtlas();
    m_Sprites.UpdateLocalizationImage(image, "title_logo", false);
    EXPECT_EQ(image.GetSprite()->texture, english);
    for (auto const& problem : m_Runtime.Problems())
        ADD_FAILURE() << problem;
}

TEST_F(Sprites, LinePieces)
{
    Shelve("Atlas/Common32", { "box_fill", "line_dot_vertical", "line_dot_horizontal" });
    // A center piece is a vertical line: its width becomes the thickness, 7 when active and 3 when
    // dotted, and an active one also grows from 100 to 103 high. The other pieces are horizontal,
    // keep their width of 200 and take the thickness as height. Active pieces use the plain fill,
    // dotted ones tile their sprite.
    struct Case {
        bool center;
        bool active;
        char const* sprite;
        engine::Image::kTYPE type;
        float width;
        float height;
    } const cases[] {
        { true, true, "box_fill", engine::Image::kTYPE::Simple, 7, 103 },
        { true, false, "line_dot_vertical", engine::Image::kTYPE::Tiled, 3, 100 },
        { false, true, "box_fill", engine::Image::kTYPE::Simple, 200, 7 },
        { false, false, "line_dot_horizontal", engine::Image::kTYPE::Tiled, 200, 3 },
    };
    for (auto const& c : cases) {
            // The call overwrites the rect, so each row needs the same start; otherwise the second
            // row would begin 103 high instead of 100.
            Resize(200, 100);
        m_Sprites.UpdateLine(image, c.center, c.active);
        EXPECT_EQ(Shown(), c.sprite);
        EXPECT_EQ(image.Type(), c.type);
        EXPECT_FLOAT_EQ(Size().x, c.width);
        EXPECT_FLOAT_EQ(Size().y, c.height);
    }
}

TEST_F(Sprites, PicturesChosenFromTables)
{
    // The fixture tables must be added before the default bundles load, and both before any setter
    // that looks up a row.
    m_Files->AddFolder(table_test::FixtureFolder("Lookups"));
    TableManager::Instance().LoadDefaultBundles();
    Shelve("Atlas/Common32", { "icon_love_letter", "icon_end_good" });
    Shelve("Atlas/Album", { "cut_2001_SMALL" });

    // A reward of 50 and an empty list both show the love letter. With 2001 in the list its album
    // cut is shown instead, although it comes second.
    m_Sprites.UpdateChapterMapPointReward(image, { { 50, 3 } });
    EXPECT_EQ(Shown(), "icon_love_letter");
    m_Sprites.UpdateChapterMapPointReward(image, {});
    EXPECT_EQ(Shown(), "icon_love_letter");
    m_Sprites.UpdateChapterMapPointReward(image, { { 50, 3 }, { 2001, 1 } });
    EXPECT_EQ(Shown(), "cut_2001_SMALL");
    // An item without an album row shows nothing instead of failing.
    m_Sprites.UpdateChapterMapPointReward(image, { { 9999, 1 } });
    EXPECT_EQ(Shown(), SpriteManager::kTEXTURE_EMPTY);

    ChapterIndividualSeqData ending;
    ending.INDEX = 100000;
    m_Sprites.UpdateEndingImage(image, ending);
    EXPECT_EQ(Shown(), "icon_end_good");
    // An ending index that leads to no picture clears the sprite, so the previous icon does not
    // stay visible.
    ending.INDEX = 1;
    m_Sprites.UpdateEndingImage(image, ending);
    EXPECT_EQ(Shown(), "(none)");

    m_Sprites.UpdateSplashImage(image, "Logo_Varnock", 1.5f);
    EXPECT_FLOAT_EQ(Size().x, 900);
    EXPECT_FLOAT_EQ(Size().y, 360);

    Shelve("Atlas/EndingCredit", { "credit_1", "credit_3" });
    auto credits = m_Sprites.GetEndingCreditImages({ "credit_1", "credit_2", "credit_3" });
    // The result keeps one slot per requested name. The missing "credit_2" leaves a null in the
    // middle, so callers can match by position but must check each entry.
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(credits[0]->name, "credit_1");
    EXPECT_FALSE(credits[1]);
    EXPECT_EQ(credits[2]->name, "credit_3");
}

// The art the build drew: every sprite the atlas brief lists is found in its atlas, from the built atlas
// pack or the app's resources, at the size the brief gives, and frames and buttons can be sliced.
TEST_F(Sprites, EveryBriefedSpriteLoadsFromTheBuiltAtlases)
{
    // Takes the place of the shelf, so the tables now come from the built pack as well and Shelve
    // must not be used in this test.
    Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<LocalContentBundleSource>(testing_support::TestContent::BundleFolder()));
    std::ifstream in(std::filesystem::path(CINESTORY_CONTENT_DIR) / "atlases.json");
    std::ostringstream text;
    text << in.rdbuf();
    // Parsing is told not to throw. A missing or malformed file gives a discarded value, which is
    // not an object, so the assert below stops the test with a plain failure.
    engine::Json const brief = engine::Json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(brief.is_object());
    int checked = 0;
    for (auto const& [section, source] : { std::pair { "BUNDLE", kSOURCE_BUNDLE }, std::pair { "RESOURCES", kSOURCE_RESOURCES } }) {
        for (auto const& [atlasName, sprites] : brief[section].items()) {
            auto const atlas = SpriteManager::LoadAtlas(source, "Atlas/" + atlasName);
            ASSERT_TRUE(atlas) << atlasName;
            for (auto const& entry : sprites) {
                std::string const name = entry["name"].get<std::string>();
                SCOPED_TRACE(atlasName + "#" + name);
                auto const sprite = atlas->Find(name);
                // Asserted rather than expected, since the lines below dereference the sprite.
                ASSERT_TRUE(sprite);
                EXPECT_FLOAT_EQ(sprite->rect.width, entry["size"][0].get<float>());
                EXPECT_FLOAT_EQ(sprite->rect.height, entry["size"][1].get<float>());
                std::string const kind = entry["kind"].get<std::string>();
                if (kind == "frame" || kind == "button" || kind == "button_alt") {
                    EXPECT_TRUE(sprite->HasBorder());
                }
                ++checked;
            }
        }
    }
    // Guards against an empty brief, with which the loops would check nothing and the test would
    // still pass.
    EXPECT_GT(checked, 0);

    // Through a setter, the way screens ask.
    m_Sprites.UpdateRankingCharacterFrame(image, 2);
    EXPECT_EQ(Shown(), "bg_rank_2");
    EXPECT_FLOAT_EQ(Size().x, 320);
    EXPECT_FLOAT_EQ(Size().y, 420);
    for (auto const& problem : m_Runtime.Problems())
        ADD_FAILURE() << problem;
}

TEST_F(Sprites, NamePatterns)
{
    // The first argument fills {0} and the second {1}; a placeholder that occurs twice is filled
    // in both places, as the next line shows.
    EXPECT_EQ(SpriteManager::Format(SpriteManager::kSPRITE_FORMAT_CHAPTER_ENDING_SELECT, "4", "_hover"), "icon_char4_ending_hover");
    EXPECT_EQ(SpriteManager::Format("{0}_{1}_{0}", "a", "b"), "a_b_a");
    EXPECT_EQ(SpriteManager::GetRankingSpriteName(SpriteManager::kSPRITE_FORMAT_RANK_CHARACTER_RANK_FRAME, 2), "bg_rank_2");
    // Tab 2 gives this name for the inactive state too, matching the active case in the setter
    // test.
    EXPECT_EQ(SpriteManager::GetAlbumTabSpriteName(2, false), "icon_char2_album");
    // The path repeats the enumerator's spelling letter for letter, so renaming one without the
    // other would break the lookup. A language is appended after an underscore.
    EXPECT_EQ(SpriteManager::GetAtlasPath(kSPRITE::ChapterThumnail), "Atlas/ChapterThumnail");
    EXPECT_EQ(SpriteManager::GetAtlasPath(kSPRITE::Localization, "ChineseSimplified"), "Atlas/Localization_ChineseSimplified");
}

}
