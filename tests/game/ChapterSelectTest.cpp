/*
 * Drives the chapter strip and the chapter map through a running game and checks what they show,
 * from the touch on a slot through the content fetch and picture decoding to the map and back.
 * Each test first shapes the save with Explore and SetChapterPossibleEnter, then puts the strip on
 * the screen with Open. A change to the save made while the strip is up is followed by another
 * Show before its effect is checked. The screens are looked up in UIInstanceManager on each call,
 * so a null result means that the screen is gone.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/DownloadScreen.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"

#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/chapter/UIChapterSelectSlot.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/map/UIChapterNomalSlot.h"
#include "game/ui/setting/UISetting.h"

#include "framework/manager/GameManager.h"
#include "game/manager/SpriteManager.h"
#include "engine/core/EnumNames.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "tests/game/ScreenPictures.h"

#include "engine/task/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace story_testing;

namespace {

// Fixture for the strip tests. Members are built in the order they are declared, so the game in g
// stands before the texts are loaded and before a screen can be created.
class ChapterSelect : public ::testing::Test {
protected:
    StoryGame g;
    // The initializer is there for its effect: it loads the English STRING_SERVER texts, from
    // which the locked-chapter toast is looked up later.
    bool texts { Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", "ENGLISH", true, true) };
    // Raised by the callback handed to Create in Open, so a test can tell that leaving the strip
    // ran it exactly once.
    int disposed { 0 };

    static UIChapterSelect* Select() { return UIInstanceManager::Instance().GetObject<UIChapterSelect>(); }
    static UIChapterMap* Map() { return UIInstanceManager::Instance().GetObject<UIChapterMap>(); }
    // Dereferences Select(), so the strip must exist. Anything needed from the probe has to be
    // read before the strip is closed.
    static testing_support::ScreenProbe Probe() { return testing_support::ScreenProbe(*Select()); }
    // The chapter slots in the strip (the pool's idle ones are switched off), in strip order.
    static std::vector<UIChapterSelectSlot*> ChapterSlots()
    {
        // A missing strip object gives an empty list rather than a failure, so callers compare the
        // size with what they expect before they index into it.
        std::vector<UIChapterSelectSlot*> slots;
        if (engine::SceneObject* strip = Probe().Object("ScrollView/Viewport/Content/Slots"))
            for (auto const& child : strip->Children())
                if (auto* slot = child->GetComponent<UIChapterSelectSlot>(); slot && child->ActiveSelf())
                    slots.push_back(slot);
        return slots;
    }

    // Creates the strip and runs one frame before handing it out. The reference is good only until
    // the strip is closed or destroyed; after that, tests ask Select() again.
    UIChapterSelect& Open()
    {
        UIInstanceManager::Instance().Create<UIChapterSelect>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT, [this] { ++disposed; });
        EXPECT_NE(Select(), nullptr);
        g.game.Step();
        return *Select();
    }


};

// Walks table rows and slots side by side, so it checks order, number and lock together. The
// expected lock state comes from the save data and not from a fixed list, which keeps the test
// valid when chapters are added to the table.
TEST_F(ChapterSelect, ShowsEveryChapterWithALockWhereTheStoryHasNotOpenedIt)
{
    g.Explore({ 10000 });
    g.Data().SetChapterPossibleEnter(2);
    UIChapterSelect& select = Open();
    auto const rows = TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::CHAPTER);
    auto const slots = ChapterSlots();
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(slots.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        UIChapterSelectSlot* slot = slots[i];
        testing_support::ScreenProbe const shown(*slot);
        EXPECT_EQ(slot->Chapter(), rows[i].INDEX) << "table order";
        EXPECT_EQ(shown.Text("Number"), std::to_string(rows[i].INDEX));
        bool const open = g.Data().IsPossibleChapter(rows[i].INDEX);
        EXPECT_EQ(slot->IsPossibleEnter(), open) << rows[i].INDEX;
        EXPECT_EQ(shown.Shown("Lock"), !open) << rows[i].INDEX;
    }
    // Names chapter 2 outright: the loop compares the slot only with the save data and would also
    // hold if both said that the chapter is closed.
    EXPECT_TRUE(select.GetChapterSlot(2)->IsPossibleEnter());
    EXPECT_FALSE(Probe().Shown("ScrollView/Viewport/Content/EndingSelect")) << "no ending is open";
    EXPECT_TRUE(select.EndingSlots().empty());
}

// One touch on chapter 2: whether the save has opened it, whether its content can be checked, and
// whether the map should follow. The map needs both, so only { true, true } expects it.
struct EntryCase {
    char const* name;
    bool open;
    bool ready;
    bool mapOpens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EntryCase. Failures then print the case's name and not its raw bytes.
void PrintTo(EntryCase const& c, std::ostream* out) { *out << c.name; }

class ChapterSelectEntry : public ChapterSelect, public ::testing::WithParamInterface<EntryCase> { };

// Follows one touch through its three outcomes: a locked chapter answers with a toast, an open one
// without a content host starts the bundle screen but gets no map, and a ready one gets the map
// and comes back from it.
TEST_P(ChapterSelectEntry, OpensTheMapOnlyOverAReadyOpenChapter)
{
    EntryCase const c = GetParam();
    g.Explore({ 10000 });
    if (c.open)
        g.Data().SetChapterPossibleEnter(2);
    // No content host: the video group cannot be checked.
    if (!c.ready)
        DeploymentSettings::Set({});
    // The save and the deployment settings are both in place before the strip is created and
    // touched.
    UIChapterSelect& select = Open();
    select.GetChapterSlot(2)->OnTouch();
    // Checked with no frame in between: the touch itself creates the bundle screen, and only for
    // an open chapter.
    EXPECT_EQ(UIInstanceManager::Instance().IsCreated<UIBundle>(), c.open) << "a locked chapter fetches nothing";
    ASSERT_TRUE(g.game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); }));
    g.game.Step();
    // The map opens once its pictures have decoded, which may take a few more frames.
    if (c.mapOpens) {
        // Waits only where a map is due. In the other cases there is nothing to wait for, and the
        // check for a null map follows below.
        ASSERT_TRUE(g.game.StepUntil([] { return Map() != nullptr; }));
    }
    // The toast belongs to the lock alone. A chapter that is open but whose content could not be
    // checked must not claim to be locked, so the condition is !c.open and not !c.mapOpens.
    EXPECT_EQ(testing_support::IsToastShown(Varnock::TextManager::Instance().GetBundleText(UIChapterSelectSlot::kTEXT_LOCKED)), !c.open);
    // Has to be an ASSERT, as the lines after it dereference Map() in the case that expects one.
    ASSERT_EQ(Map() != nullptr, c.mapOpens);
    EXPECT_EQ(select.GetSceneObject().ActiveSelf(), !c.mapOpens) << "the strip hides under the map and stays otherwise";
    if (!c.mapOpens)
        return;
    EXPECT_EQ(testing_support::ScreenProbe(*Map()).Text("Header/Number"), "2");
    EXPECT_TRUE(Map()->GetSceneObject().ActiveSelf());

    g.game.PressBack();
    g.game.Step(2);
    EXPECT_EQ(Map(), nullptr);
    // Compares addresses: the strip was only hidden under the map, so the same instance must come
    // back and not a new one.
    ASSERT_EQ(Select(), &select);
    EXPECT_TRUE(select.GetSceneObject().ActiveSelf()) << "closing the map brings the strip back";
}

// The generator turns each case's name into the test's suffix, as in ".../Locked". GoogleTest
// accepts only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Entries, ChapterSelectEntry,
    ::testing::Values(EntryCase { "Locked", false, true, false }, EntryCase { "Ready", true, true, true },
        EntryCase { "DownloadFailedOrDeclined", true, false, false }),
    [](auto const& param) { return std::string(param.param.name); });

// Shows the strip three times over a growing save: with no ending open, with the first one open
// and with the second one open too. The first open ending brings slots for the whole ending table;
// the later visit must reuse those slots and their lines.
TEST_F(ChapterSelect, AnOpenEndingBuildsEveryBranchOnceWithItsLine)
{
    g.Explore({ 10000 });
    UIChapterSelect& select = Open();
    ASSERT_TRUE(select.EndingSlots().empty());
    auto const endings = TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING);
    // The test opens the first ending and then the second, so it needs two rows to tell an open
    // branch from a locked one.
    ASSERT_GE(endings.size(), 2u);
    g.Data().SetChapterPossibleEnter(endings[0].INDEX);
    select.Show();

    EXPECT_TRUE(Probe().Shown("ScrollView/Viewport/Content/EndingSelect"));
    ASSERT_EQ(select.EndingSlots().size(), endings.size()) << "the locked branches are made too";
    EXPECT_TRUE(select.EndingSlots()[0]->IsPossibleEnter());
    EXPECT_FALSE(select.EndingSlots()[1]->IsPossibleEnter());
    // Keeps the addresses of the lines from the first build. Comparing them after the next Show
    // proves reuse, which equal counts alone would not.
    std::vector<UIChapterLine*> lines;
    for (auto const& slot : select.EndingSlots()) {
        ASSERT_NE(slot->GetLine(), nullptr);
        lines.push_back(slot->GetLine());
    }

    g.Data().SetChapterPossibleEnter(endings[1].INDEX);
    select.Show();
    ASSERT_EQ(select.EndingSlots().size(), endings.size()) << "a later visit refreshes, it does not add";
    EXPECT_TRUE(select.EndingSlots()[1]->IsPossibleEnter());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(select.EndingSlots()[i]->GetLine(), lines[i]) << "the same line is redrawn";

    // Leaving hands every slot and line back.
    auto& pool = Varnock::PoolManager::Instance();
    // Idle counts are taken while the strip still holds its objects, so the rise after closing is
    // exactly what it gave back. With 3 idle lines now and 2 in use, 5 must be idle afterwards.
    std::size_t const idleLines = pool.IdleCount<UIChapterLine>();
    std::size_t const idleSlots = pool.IdleCount<UIChapterSelectSlot>();
    // Counted before the escape event, since ChapterSlots reads through the live strip.
    std::size_t const chapters = ChapterSlots().size();
    select.OnEscapeEvent();
    g.game.Step(2);
    EXPECT_EQ(Select(), nullptr);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(pool.IdleCount<UIChapterLine>(), idleLines + lines.size());
    // The rise equals the chapter slots alone; the ending slots do not enter into this count.
    EXPECT_EQ(pool.IdleCount<UIChapterSelectSlot>(), idleSlots + chapters);
}

// Measures the slots' world rectangles over two visits. Placement that is right on the first build
// could still go wrong when existing slots are shown again, so both rounds make the same checks.
TEST_F(ChapterSelect, TheEndingBranchesStandBehindTheLastChapterAndWithinTheScreen)
{
    g.Explore({ 10000 });
    g.Data().SetChapterPossibleEnter(2);
    g.Data().SetChapterPossibleEnter(4);
    UIChapterSelect& select = Open();
    struct Box {
        float left, right, bottom, top;
    };
    // Folds the corners into the smallest upright box around them. It starts from the first corner
    // and takes minimum and maximum over the rest, so the order of the corners does not matter.
    auto const box = [](engine::RectTransform const* rect) {
        auto const corners = rect->GetWorldCorners();
        Box b { corners[0].x, corners[0].x, corners[0].y, corners[0].y };
        for (auto const& c : corners)
            b = { std::min(b.left, c.x), std::max(b.right, c.x), std::min(b.bottom, c.y), std::max(b.top, c.y) };
        return b;
    };
    // A first visit with the branch open, and a later one, as a second save would show it.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        g.game.Step(2);
        ASSERT_FALSE(select.EndingSlots().empty());
        // The right edge of the chapter furthest to the right. Each ending must start beyond it,
        // so an ending at the same edge fails as well.
        float lastChapter = 0;
        for (auto* slot : ChapterSlots())
            lastChapter = std::max(lastChapter, box(slot->CacheRectTransform()).right);
        for (auto const& slot : select.EndingSlots()) {
            Box const b = box(slot->CacheRectTransform());
            EXPECT_GT(b.left, lastChapter) << "behind the last chapter, not over the first ones";
            EXPECT_GE(b.bottom, 0.0f);
            EXPECT_LE(b.top, 1080.0f) << "the branches fit the screen's height";
        }
        // Ends each round by hiding and showing the strip, so round 1 measures a repeated visit
        // and the screenshot after the loop shows one more.
        select.Hide();
        select.Show();
    }
    g.game.Step(5);
    auto const file = g.game.DataFolder() / "chapter_select_endings.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(g.game, file));
    // The picture is copied out only when the variable names a folder. An existing copy is
    // replaced, so repeated runs do not fail on it.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / "chapter_select_endings.png", std::filesystem::copy_options::overwrite_existing);
}

struct ScrollCase {
    char const* name;
    // The chapter whose first node is the save's current episode; 0 for the first ending chapter.
    int chapter;
};

void PrintTo(ScrollCase const& c, std::ostream* out) { *out << c.name; }

class ChapterSelectScroll : public ChapterSelect, public ::testing::WithParamInterface<ScrollCase> { };

// The strip opens on the save's chapter in its first frame: the slots are laid out before the scroll is
// worked out, so the place is the one the finished layout gives.
TEST_P(ChapterSelectScroll, OpensOnTheCurrentChapterOrAtTheEndForAnEnding)
{
    // Works out the expected scroll position from the slot's place in the finished layout and
    // compares it with where the strip stood after its first frame.
    ScrollCase const c = GetParam();
    auto const endings = TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING);
    ASSERT_FALSE(endings.empty());
    int const chapter = c.chapter != 0 ? c.chapter : endings[0].INDEX;
    g.Explore({ TableManager::GetChapterFirstEpisodeIndex(chapter) });
    // The open ending section widens the strip past the screen; the chapters alone fit on it, and then
    // there is nothing to scroll.
    g.Data().SetChapterPossibleEnter(endings[0].INDEX);
    // Checks the setup itself: the table must derive the wanted chapter from the save's current
    // episode, otherwise the scroll would be measured against the wrong slot.
    ASSERT_EQ(TableManager::Instance().GetChapterDataByCurrentEpisodeIndex().INDEX, chapter);
    Open();
    auto* scroll = Probe().Get<engine::ScrollRect>("ScrollView");
    auto* content = Probe().Get<engine::RectTransform>("ScrollView/Viewport/Content");
    ASSERT_TRUE(scroll && content);
    float const opened = scroll->HorizontalNormalizedPosition();
    // An ending has no place to compute: the strip has to stand at its right end, which is
    // normalized position 1.
    if (c.chapter == 0) {
        EXPECT_NEAR(opened, 1.0f, 1e-4f) << "an ending chapter leaves the strip at its end";
        return;
    }
    UIChapterSelectSlot* slot = Select()->GetChapterSlot(chapter);
    ASSERT_NE(slot, nullptr);
    float const x = std::abs(slot->CacheRectTransform()->AnchoredPosition().x);
    float const width = content->SizeDelta().x;
    ASSERT_GT(width, Varnock::GameManager::Instance().GameScreenSize.x) << "the strip is wider than the screen";
    // Puts the slot's x in the middle of the screen and divides by the full content width. On a
    // screen 1920 wide with content of 3000, a slot at 1500 gives (1500 - 960) / 3000 = 0.18; one
    // at 400 gives a negative value, which is clamped to 0.
    float const expected = std::clamp((x - Varnock::GameManager::Instance().GameScreenSize.x / 2) / width, 0.0f, 1.0f);
    EXPECT_NEAR(opened, expected, 1e-4f);
    // Chapter 1 may rightly be clamped to 0, so only later chapters have to show a real scroll.
    if (chapter > 1) {
        EXPECT_GT(opened, 0.0f) << "scrolled towards the chapter, not left at the start";
    }

    // Leaving the map for the strip comes back to the same place.
    Select()->Hide();
    // Moves the strip to its end while it is hidden. Otherwise the old position would still be in
    // place and the check would pass even if Show worked out nothing.
    scroll->SetHorizontalNormalizedPosition(1);
    Select()->Show();
    g.game.Step();
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Saves, ChapterSelectScroll,
    ::testing::Values(ScrollCase { "FirstChapter", 1 }, ScrollCase { "ThirdChapter", 3 }, ScrollCase { "EndingChapter", 0 }),
    [](auto const& param) { return std::string(param.param.name); });

// The map's sheets decode off the main thread from the touch on: the map that waited for them shows what a
// map opened over cached sheets shows, a second touch meanwhile opens it once, and a strip taken down before
// they are in opens nothing.
TEST_F(ChapterSelect, TheMapWaitsForItsPicturesAndShowsWhatACachedOneShows)
{
    // Goes through three rounds: sheets decoded after the touch, sheets cached beforehand, and a
    // strip destroyed straight after the touch. The cache is cleared before the first and the
    // third, because both depend on sheets that are not there yet.
    g.Explore({ 10000 });
    g.Data().SetChapterPossibleEnter(2);
    SpriteManager& sprites = SpriteManager::Instance();
    sprites.Clear();
    UIChapterSelect& select = Open();
    // Confirms that the map's sheets really are missing before the touch, or there would be
    // nothing to wait for. ChapterSelectThumbnail is left out, as the strip is already open at
    // this point.
    for (auto const& atlas : UIChapterMap::kATLASES)
        if (atlas.sprite != kSPRITE::ChapterSelectThumbnail) {
            EXPECT_FALSE(sprites.IsAtlasCached(atlas.sprite)) << engine::EnumName(atlas.sprite);
        }
    select.GetChapterSlot(2)->OnTouch();
    select.GetChapterSlot(2)->OnTouch();
    ASSERT_TRUE(g.game.StepUntil([] { return Map() != nullptr; }));
    g.game.Step();
    auto const waited = screen_pictures::Of(Map()->GetSceneObject());
    // An empty picture list would make the comparison with the cached map further down pass
    // without proving anything.
    ASSERT_FALSE(waited.empty());
    EXPECT_FALSE(select.GetSceneObject().ActiveSelf());
    g.game.PressBack();
    ASSERT_TRUE(g.game.StepUntil([] { return Map() == nullptr; }));
    // Gives a map left over from the second touch 30 frames to turn up before its absence is
    // checked.
    g.game.Step(30);
    EXPECT_EQ(Map(), nullptr) << "the second touch opens no second map";
    EXPECT_TRUE(select.GetSceneObject().ActiveSelf());

    // The same sheets decoded on the main thread, as a load without a preload does.
    sprites.Clear();
    for (auto const& atlas : UIChapterMap::kATLASES) {
        sprites.LoadSpriteFromAtlas(atlas.sprite, "", false);
        ASSERT_TRUE(sprites.IsAtlasCached(atlas.sprite)) << engine::EnumName(atlas.sprite);
    }
    select.GetChapterSlot(2)->OnTouch();
    ASSERT_TRUE(g.game.StepUntil([] { return Map() != nullptr; }));
    g.game.Step();
    EXPECT_EQ(screen_pictures::Of(Map()->GetSceneObject()), waited);
    g.game.PressBack();
    ASSERT_TRUE(g.game.StepUntil([] { return Map() == nullptr; }));

    // Taken down in the frame of the touch, before any sheet is in.
    sprites.Clear();
    select.GetChapterSlot(2)->OnTouch();
    // Destroys the strip as well, so select must not be used from here on.
    UIInstanceManager::Instance().DestroyAll([] { });
    // Waits for the workers first and steps afterwards: the decoding is then finished, and the
    // frames that follow give its completion a chance to open a map.
    g.game.Runtime().Pool().WaitIdle();
    g.game.Step(30);
    EXPECT_EQ(Map(), nullptr);
    EXPECT_EQ(Select(), nullptr);
}

// Destroying all screens must also end the strip's subscription to the language event, which is
// static and outlives it.
TEST_F(ChapterSelect, ALanguageChangeAfterARestartDoesNotReachTheDestroyedStrip)
{
    g.Explore({ 10000 });
    Open();
    UIInstanceManager::Instance().DestroyAll([] { });
    g.game.Step(2);
    EXPECT_EQ(Select(), nullptr);
    // Under the sanitizers a handler left on the destroyed strip would be a use after free here.
    UISetting::OnChangedLanguageEvent().Raise();
    g.game.Step();
}

// Plays one node from the map: chapter 1 is opened by touch, node 10000 is watched until the story
// stands at 10100, and leaving that episode must bring the map back with the new node on it. The
// strip stays hidden all the while and returns only when the map is closed.
TEST_F(ChapterSelect, FromTheLobbyANodePlaysAndTheMapComesBackRedrawn)
{
    g.Explore({ 10000 });
    UIChapterSelect& select = Open();
    select.GetChapterSlot(1)->OnTouch();
    ASSERT_TRUE(testing_support::FinishDownloads(g.game));
    ASSERT_TRUE(g.game.StepUntil([] { return Map() != nullptr; })) << "the map opens once its pictures are in";
    ASSERT_NE(Map(), nullptr);
    g.game.Step();
    // The static_cast is unchecked, so node 10000 has to remain one that the map shows with a
    // UIChapterNomalSlot.
    static_cast<UIChapterNomalSlot*>(Map()->GetChapterSlot(10000))->OnTouch();
    ASSERT_TRUE(g.Director().IsPlay());
    ASSERT_TRUE(g.Watch());
    ASSERT_EQ(g.Current(), 10100);
    // Leaves while 10100 is the current episode; the map's return is expected from this exit and
    // not from the end of the story.
    g.Director().ExitEpisode();
    g.game.Step(2);

    ASSERT_NE(Map(), nullptr);
    EXPECT_TRUE(Map()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(select.GetSceneObject().ActiveSelf()) << "the strip stays hidden under the map";
    ASSERT_NE(Map()->GetChapterSlot(10100), nullptr);
    EXPECT_TRUE(Map()->GetChapterSlot(10100)->GetSceneObject().ActiveSelf()) << "the node reached now shows";
    g.game.Step(90);
    auto const file = g.game.DataFolder() / "chapter_map_after_node.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(g.game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / "chapter_map_after_node.png", std::filesystem::copy_options::overwrite_existing);

    g.game.PressBack();
    g.game.Step(2);
    EXPECT_EQ(Map(), nullptr);
    EXPECT_TRUE(select.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(select.GetChapterSlot(1)->IsPossibleEnter());
}

// Saves a picture for a person to look at. It fails only when the screenshot cannot be taken or
// copied, not when the look has changed.
TEST_F(ChapterSelect, LooksLikeTheGame)
{
    g.Explore({ 10000 });
    g.Data().SetChapterPossibleEnter(2);
    Open();
    g.game.Step(5);
    auto const file = g.game.DataFolder() / "chapter_select.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(g.game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / "chapter_select.png", std::filesystem::copy_options::overwrite_existing);
}

}
