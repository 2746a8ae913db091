/*
 * Tests the album screen: its tabs and pages, the scene slots with their locks and new marks,
 * replaying a scene, closing, the character profile and scrolling to a slot. Most tests grant
 * album items first, open the screen through the UI manager and read it back by node path, while
 * sounds are counted on the headless audio device. A replay runs through the story manager with
 * the album still open beneath it. Slots come from a shared pool and move between the two pages'
 * lists, so a slot found earlier should be looked up again after a tab change.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/DownloadScreen.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/common/UIRewardPopup.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using story_testing::StoryGame;
using testing_support::ScreenProbe;

// The demo story's game with the server texts in English, and the album opened as the lobby opens it.
class Album : public ::testing::Test {
public:
    // The game member is constructed before this body runs, so the text manager is there to load
    // into. EXPECT is used because GoogleTest's ASSERT macros return and cannot stand in a
    // constructor.
    Album()
    {
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", "ENGLISH", true, true));
    }

    UIAlbum* Open()
    {
        UIInstanceManager::Instance().Create<UIAlbum>(Constants::kPREFAB_ALBUM_UI_ALBUM, [this] { ++closed; });
        // The opening tab's effect sounds.
        g.game.Step(2);
        return Screen();
    }
    static UIAlbum* Screen() { return UIInstanceManager::Instance().GetObject<UIAlbum>(); }
    // Dereferences Screen(), so this and the helpers built on it need an open album.
    static ScreenProbe Probe() { return ScreenProbe(*Screen()); }
    static std::string Text(int index) { return Varnock::TextManager::Instance().GetBundleText(index); }
    static std::string TabPath(int character) { return "Tabs/Tab" + std::to_string(character); }
    // The reference points into the open screen and must not be kept past its closing.
    static UIAlbumTabSlot& Tab(int character) { return *Probe().Get<UIAlbumTabSlot>(TabPath(character)); }
    static bool TabDot(int character) { return Probe().Shown(TabPath(character) + "/RedDot"); }
    // Which page is up, read from the tabs: the one tab that is on.
    static int SelectedTab()
    {
        // Stays 0 when no tab is on, which is not a tab number, as those run from 1 to 6.
        int selected = 0;
        for (int character = 1; character <= 6; ++character)
            if (Probe().IsOn(TabPath(character))) {
                // Does not stop the test: the failure is reported, the loop goes on, and the last
                // tab found on is returned.
                EXPECT_EQ(selected, 0) << "two tabs on: " << selected << " and " << character;
                selected = character;
            }
        return selected;
    }

    // An album item won outside a story, as the chapter map's reward points grant it; its popup is closed.
    static void Grant(int code)
    {
        DataManager::Instance().AddItemQty(code, 1);
        UIInstanceManager::Instance().Destroy<UIRewardPopup>();
    }

    static constexpr char kCHARACTER_SCENES[] = "CharacterPage/Scenes";
    static constexpr char kPLAYER_SCENES[] = "PlayerPage/Scenes";
    // The scene slots in a page's list (the pool's idle ones are switched off), in list order.
    static std::vector<UIAlbumCutSceneSlot*> Slots(std::string const& scenes = kCHARACTER_SCENES)
    {
        // A missing content node gives an empty list, so a check on the slots fails by comparison
        // and not by a crash.
        std::vector<UIAlbumCutSceneSlot*> slots;
        if (engine::SceneObject* content = Probe().Object(scenes + "/Viewport/Content"))
            for (auto const& child : content->Children())
                if (auto* slot = child->GetComponent<UIAlbumCutSceneSlot>(); slot && child->ActiveSelf())
                    slots.push_back(slot);
        return slots;
    }
    static std::vector<int> Shown(std::string const& scenes = kCHARACTER_SCENES)
    {
        std::vector<int> codes;
        for (auto* slot : Slots(scenes))
            codes.push_back(slot->GetAlbumData().INDEX);
        return codes;
    }
    // Searches the character page only, so it does not find slots while the player's page holds
    // them.
    static UIAlbumCutSceneSlot& Slot(int code)
    {
        auto const slots = Slots();
        for (auto* slot : slots)
            if (slot->GetAlbumData().INDEX == code)
                return *slot;
        // Reports the missing code without stopping and returns the first slot, because the
        // reference has to be bound to something.
        ADD_FAILURE() << "no slot for " << code;
        return *slots.front();
    }

    // How often the effect has sounded since the last call.
    long Sounded(std::string const& clip)
    {
        // An effect asked for in a frame reaches the device in the next one.
        g.game.Step(2);
        // Counts all plays the device still holds. They are cleared by ForgetSounds and not by
        // this call, so a test calls ForgetSounds before the action whose sounds it wants to
        // count. The cast throws if the game runs on another audio device.
        auto& device = dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device());
        long const count = std::count_if(device.Plays().begin(), device.Plays().end(), [&](auto const& play) { return play.clip == clip; });
        return count;
    }
    void ForgetSounds() { dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device()).ClearPlays(); }

    static std::vector<std::string> Toasts() { return testing_support::ShownToasts(); }

    StoryGame g;
    // Counts each closing over the whole test, so a test that opens the album twice ends at 2.
    int closed { 0 };
};

TEST_F(Album, OpensOnTheSecondCharacterAndThePlayerTabShowsThePlayerLayoutWithoutTouchingTheProfile)
{
    UIAlbum* album = Open();
    ASSERT_NE(album, nullptr);
    ScreenProbe const probe(*album);
    EXPECT_EQ(SelectedTab(), 2);
    // The first tab's icon changes its name with the selection, from _off to _on and back. The
    // name checked for tab 3 has no such ending.
    EXPECT_EQ(probe.Sprite("Tabs/Tab1/Icon"), "icon_char1_album_off");
    EXPECT_EQ(probe.Sprite("Tabs/Tab3/Icon"), "icon_char3_album");
    EXPECT_TRUE(probe.Shown("CharacterPage"));
    EXPECT_FALSE(probe.Shown("PlayerPage"));
    EXPECT_EQ(Shown(), (std::vector<int> { 2100, 2104, 2300, 2401, 2504 })) << "by type, then unlock text";
    // The player's list is filled only when its tab is chosen; until then the slots are in the
    // character's list.
    EXPECT_EQ(Shown(kPLAYER_SCENES), (std::vector<int> {}));

    ScreenProbe const profile = probe.At("CharacterPage/Profile");
    EXPECT_TRUE(profile.Shown(""));
    EXPECT_EQ(profile.Text("Name"), "Go Haneul");
    EXPECT_EQ(profile.Sprite("Picture"), "char2_album");
    EXPECT_EQ(profile.Text("Paragraph"), Text(700026));
    EXPECT_EQ(profile.Text("Info0/Key"), "Age");
    EXPECT_EQ(profile.Text("Info0/Value"), Text(700020));
    EXPECT_EQ(profile.Text("Info5/Key"), Text(1005));
    EXPECT_EQ(profile.Text("Info5/Value"), Text(700025));

    // Drops the sounds of opening, which include a tab's, so the count of 1 belongs to the tab
    // chosen next.
    ForgetSounds();
    Tab(1).isOn(true);
    EXPECT_EQ(Sounded("TAB_CHANGE"), 1);
    EXPECT_EQ(SelectedTab(), 1) << "one tab at a time";
    EXPECT_EQ(probe.Sprite("Tabs/Tab1/Icon"), "icon_char1_album_on");
    EXPECT_TRUE(probe.Shown("PlayerPage"));
    EXPECT_FALSE(probe.Shown("CharacterPage"));
    // Scenes 2100 and 2504 are also in the second character's list above: a scene is listed for
    // each character it is tagged with.
    EXPECT_EQ(Shown(kPLAYER_SCENES), (std::vector<int> { 2100, 2504 }));
    EXPECT_EQ(Shown(), (std::vector<int> {})) << "the slots moved to the player's list";
    EXPECT_EQ(profile.Text("Name"), "Go Haneul") << "the profile keeps the last character";

    Tab(3).isOn(true);
    EXPECT_EQ(probe.Sprite("Tabs/Tab1/Icon"), "icon_char1_album_off");
    EXPECT_EQ(profile.Text("Name"), "Park Seoyun");
    EXPECT_EQ(Shown(), (std::vector<int> { 2101, 2104, 2105, 2404, 2504 }));
    // Kept as a pointer, to compare the slot itself and not just the scene it shows.
    UIAlbumCutSceneSlot const* const first = Slots().front();
    // Calls the tab's handler again for the character already on show, which must leave the list
    // as it is.
    album->OnValueChangedInTab(3);
    EXPECT_EQ(Slots().front(), first) << "the shown character is not filled again";
    EXPECT_TRUE(g.game.Problems().empty()) << g.game.Problems().front();
}

TEST_F(Album, ASlotShowsItsLockHintAndNewMarkAndTheTabsMarkCharactersWithNewScenes)
{
    // Gives three states in one list: 2100 is never won and stays locked, 2104 is won and new, and
    // 2300 is won but already seen through ShowItem.
    Grant(2104);
    Grant(2300);
    DataManager::Instance().ShowItem(2300);
    UIAlbum* album = Open();
    ASSERT_NE(album, nullptr);

    struct Case {
        int code;
        bool open;
        bool isNew;
    };
    for (Case const c : { Case { 2100, false, false }, Case { 2104, true, true }, Case { 2300, true, false } }) {
        SCOPED_TRACE(c.code);
        UIAlbumCutSceneSlot const& slot = Slot(c.code);
        ScreenProbe const shown(slot);
        EXPECT_EQ(slot.IsOpen(), c.open);
        EXPECT_EQ(shown.Shown("Lock"), !c.open);
        EXPECT_EQ(shown.Shown("RedDot"), c.isNew);
        EXPECT_EQ(shown.Text("Title"), Text(slot.GetAlbumData().CUTSCENE_NAME));
        EXPECT_EQ(shown.Sprite("Picture"), slot.GetAlbumData().CUTSCENE_IMAGE);
        // The frames may be tilted either way, so only the size of the angle is checked and not
        // its value.
        for (char const* frame : { "Frame0", "Frame1" })
            EXPECT_LE(std::abs(shown.Object(frame)->GetTransform().LocalRotation()), UIAlbumCutSceneSlot::kMAX_ROTATION) << frame;
    }
    EXPECT_EQ(ScreenProbe(Slot(2100)).Text("Lock/Hint"), Text(412100));

    // Scene 2104 is tagged with characters 2 to 6, and no scene of the player's is new.
    for (int character = 1; character <= 6; ++character)
        EXPECT_EQ(TabDot(character), character != 1) << character;

    // These rows are made by hand because UnlockText works on the row alone and needs no slot on
    // the screen.
    AlbumData untagged;
    untagged.UNLOCK_INDEX = 412101;
    AlbumData tagged = untagged;
    // Character 3 stands before 2 on purpose: the hint must name the first in the list, Park, and
    // not the lowest code.
    tagged.TAP = { CharCodeData { 3 }, CharCodeData { 2 } };
    EXPECT_EQ(UIAlbumCutSceneSlot::UnlockText(tagged), "Unlock Park Seoyun's scene with chapter 1 progress") << "the first tagged character";
    EXPECT_EQ(UIAlbumCutSceneSlot::UnlockText(untagged), "Unlock 's scene with chapter 1 progress") << "no character: an empty name";
}

TEST_F(Album, TouchingASceneReplaysItOnlyWhenItIsOpenAndTheReplayTakesItsNewMarksOff)
{
    Grant(2104);
    Grant(2401);
    UIAlbum* album = Open();
    ASSERT_NE(album, nullptr);

    ForgetSounds();
    // Scene 2100 was not granted, so the touch answers with the locked sound and the hint alone.
    Slot(2100).OnTouch();
    EXPECT_EQ(Sounded("LOCKED"), 1);
    EXPECT_EQ(Toasts(), (std::vector<std::string> { Text(412100) })) << "the unlock hint";
    EXPECT_FALSE(StoryManager::Instance().IsPlay()) << "a locked scene never plays";

    ForgetSounds();
    // From here on 2104 is the playing scene. Both its own mark and the marks of the tabs it
    // belongs to have to be judged again.
    Slot(2104).OnTouch();
    EXPECT_EQ(Sounded("GENERAL_BT"), 1);
    ASSERT_TRUE(testing_support::FinishDownloads(g.game)) << "the scene's video group is checked first";
    EXPECT_TRUE(StoryManager::Instance().IsAlbumPlay());
    EXPECT_FALSE(DataManager::Instance().IsNewItem(2104));
    EXPECT_FALSE(ScreenProbe(Slot(2104)).Shown("RedDot"));
    // Scene 2401 is in character 2's list and not in character 3's, so the same replay clears one
    // tab's dot and leaves the other's.
    EXPECT_TRUE(TabDot(2)) << "2401 is still new for character 2";
    EXPECT_FALSE(TabDot(3)) << "2104 was the only new scene of character 3";

    ForgetSounds();
    // Touched while 2104 is still playing. The new mark that remains proves no second replay
    // began, since a replay would have taken it off.
    Slot(2401).OnTouch();
    EXPECT_EQ(Sounded("GENERAL_BT"), 1) << "the button still answers";
    EXPECT_TRUE(DataManager::Instance().IsNewItem(2401)) << "but the scene that plays is not replaced";

    // The skip waits until the scene is playing and the story's data manager exists, as the touch
    // only starts the way there.
    ASSERT_TRUE(g.game.StepUntil([] { return StoryManager::Instance().IsPlay() && StoryDataManager::HasInstance(); }));
    StoryGame::Video().Skip();
    ASSERT_TRUE(g.game.StepUntil([] { return !StoryManager::Instance().IsPlay(); }));
    // The same pointer as before the replay, so the album was kept and not closed and created
    // again.
    EXPECT_EQ(Screen(), album) << "the album stays open beneath the scene";
    EXPECT_TRUE(album->GetSceneObject().ActiveSelf());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(g.game.Problems().empty()) << g.game.Problems().front();
}

TEST_F(Album, TheBackKeyAndTheStoryMenusWayToTheLobbyCloseItAndHandTheSlotsBack)
{
    Open();
    // The pool may already hold idle slots, so the closing is measured as a difference: 5 more,
    // one for each of the second character's scenes.
    std::size_t const idle = Varnock::PoolManager::Instance().IdleCount<UIAlbumCutSceneSlot>();
    ForgetSounds();
    g.game.PressBack();
    EXPECT_EQ(Sounded("CANCEL"), 1);
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIAlbum>());
    EXPECT_EQ(closed, 1) << "the lobby comes back";
    EXPECT_EQ(Varnock::PoolManager::Instance().IdleCount<UIAlbumCutSceneSlot>(), idle + 5);

    Grant(2104);
    Open();
    Slot(2104).OnTouch();
    // The replay has to be showing its video before the story menu is fetched from it.
    ASSERT_TRUE(g.game.StepUntil([] { return StoryManager::Instance().IsAlbumPlay() && StoryGame::Video().IsVideoPlaying(); }));
    auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(menu, nullptr);
    menu->EscapeHotKeyAction();
    g.game.Step(60);
    menu->OnTouchLobby();
    ASSERT_TRUE(g.game.StepUntil([] { return !StoryManager::Instance().IsPlay(); }));
    // The album is looked for two frames after the story has stopped, not in the same frame.
    g.game.Step(2);
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIAlbum>());
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(g.game.Problems().empty()) << g.game.Problems().front();
}

TEST_F(Album, AProfileWithFewerArticlesOrNoRowShowsEmptyTexts)
{
    Open();
    ScreenProbe const shown = Probe().At("CharacterPage/Profile");
    UIAlbumProfile& profile = *shown.Get<UIAlbumProfile>("");
    // Builds a path below the profile: info(2, "Key") gives "Info2/Key".
    auto const info = [](int i, char const* part) { return "Info" + std::to_string(i) + "/" + part; };
    ProfileData shortRow;
    shortRow.CHAR_CODE = 3;
    shortRow.ARTICLE = { IndexData { 700030 }, IndexData { 700031 } };
    profile.UpdateUI(shortRow);
    EXPECT_EQ(shown.Text(info(0, "Value")), Text(700030));
    EXPECT_EQ(shown.Text(info(1, "Value")), Text(700031));
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(shown.Text(info(i, "Key")), Text(1000 + i)) << "the labels stay";
        EXPECT_EQ(shown.Text(info(i, "Value")), "") << i;
    }
    EXPECT_EQ(shown.Text("Paragraph"), "");

    profile.UpdateUI(TableManager::Instance().GetProfileData(99));
    EXPECT_EQ(shown.Text("Name"), "");
    EXPECT_EQ(shown.Text("Paragraph"), "");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shown.Text(info(i, "Value")), "") << i;
}

// The results follow from centring the slot: at 1000 below the top, half the view of 800 is taken
// off, leaving 600 of the 2000 - 800 = 1200 that can scroll, so the target is 1 - 600 / 1200 =
// 0.5. A slot at 100 would give a place above the top and is held at 1; one at 3000 lies past the
// end and is held at 0.
TEST(AlbumScroll, TheScrollToASlotCentresItAndStaysAtTheTopWhenNothingScrolls)
{
    struct Case {
        // slotY is negative because slots lie below the content's top. The target is 1 at the top
        // and 0 at the bottom.
        float slotY, view, content, target;
    };
    for (Case const c : {
             Case { -1000, 800, 2000, 0.5f },  // half way down the scrollable range
             Case { -100, 800, 2000, 1 },      // above the middle of the first screen
             Case { -3000, 800, 2000, 0 },     // past the end
             Case { -500, 800, 800, 1 },       // content as tall as the view
             Case { -500, 800, 600, 1 },       // content shorter than the view
         }) {
        float const target = UIAlbum::ScrollTarget(c.slotY, c.view, c.content);
        // When content and view are equally tall the scrollable range is 0, and dividing by it
        // must not reach the result.
        EXPECT_FALSE(std::isnan(target));
        EXPECT_FLOAT_EQ(target, c.target) << c.slotY << " " << c.view << " " << c.content;
    }
}

TEST_F(Album, AScrollToASlotTweensTheListAndIgnoresAnythingElse)
{
    UIAlbum* album = Open();
    engine::ScrollRect& scroll = *Probe().Get<engine::ScrollRect>(kCHARACTER_SCENES);
    // A view a strip high, so that the demo's five scenes scroll.
    engine::RectTransform& view = *scroll.GetRectTransform();
    // Both anchors sit on one point, so the size delta below is the view's size itself, 1200 by
    // 200, whatever the parent's size.
    view.SetAnchorMin({ 0.5f, 0.5f });
    view.SetAnchorMax({ 0.5f, 0.5f });
    view.SetSizeDelta({ 1200, 200 });
    g.game.Step(2);
    // Starts from the top, so that a scroll to the last slot has a way to go.
    scroll.SetVerticalNormalizedPosition(1);
    UIAlbumCutSceneSlot* const last = Slots().back();
    float const start = scroll.VerticalNormalizedPosition();
    // Two calls that must be ignored: the right notice without a slot, and a real slot with
    // another notice.
    album->ReceiveObject(UIAlbum::kNOTIFY::ENTER_SLOT, nullptr);
    album->ReceiveObject(UIAlbum::kNOTIFY::UpdateRedDot, last);
    g.game.Step(30);
    // Compared exactly and after 30 frames, so even a tween that had only just begun would show.
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), start) << "no slot, or another notice: the list stays";

    // This time the notice goes through the UI manager, the way a sender without a pointer to the
    // album reaches it.
    UIInstanceManager::Instance().SendObject<UIAlbum>(UIAlbum::kNOTIFY::ENTER_SLOT, last);
    g.game.Step(30);
    float const target = UIAlbum::ScrollTarget(last->CacheTransform().LocalPosition().y, view.GetRect().height, scroll.Content()->GetRect().height);
    // Guards the next check: with a target near 1 the list would already be there, and the test
    // would pass without any scrolling.
    ASSERT_LT(target, 0.99f) << "the last scene lies below the view";
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), target, 1e-3f) << "the tween has run out on the slot's place";
    EXPECT_TRUE(g.game.Problems().empty()) << g.game.Problems().front();
}

struct ShotCase {
    // Names both the saved picture and the case in GoogleTest's output.
    char const* file;
    // The tab's number, where 1 is the player's page.
    int character;
};

void PrintTo(ShotCase const& c, std::ostream* out) { *out << c.file; }

class AlbumScreenshot : public Album, public ::testing::WithParamInterface<ShotCase> { };

TEST_P(AlbumScreenshot, LooksLikeTheGame)
{
    ShotCase const c = GetParam();
    Grant(2104);
    Grant(2300);
    Grant(2504);
    // Leaves 2300 open but without its new mark, next to 2104 and 2504, which still have theirs.
    DataManager::Instance().ShowItem(2300);
    Open();
    // The album opens on character 2, so that case needs no tab change.
    if (c.character != 2)
        Tab(c.character).isOn(true);
    g.game.Step(30);
    auto const file = g.game.DataFolder() / c.file;
    ASSERT_TRUE(testing_support::SaveScreenshot(g.game, file));
    // The picture is copied out of the game's data folder only when the variable is set, replacing
    // one from an earlier run.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / c.file, std::filesystem::copy_options::overwrite_existing);

    auto const surface = testing_support::RenderFrame(g.game);
    // The selected tab's golden ring, just outside the tab (tabs from 220 across, 22 below the top, 128 wide, 150 apart).
    float const tabX = 220 + 150.0f * static_cast<float>(c.character - 1);
    // Tab 1 starts at 220 and is read at 216, tab 2 starts at 370 and is read at 366. The height
    // is the tab's middle, 22 + 64 below the top, with y counted from the bottom.
    engine::Color const ring = surface->PixelAt(static_cast<int>(tabX) - 4, 1080 - 22 - 64);
    EXPECT_GT(ring.r, ring.b + 0.3f) << "the selected tab";
    // The first scene's picture: an open scene is bright, a locked one is covered.
    UIAlbumCutSceneSlot const& first = *Slots(c.character == 1 ? kPLAYER_SCENES : kCHARACTER_SCENES).front();
    // Corners 0 and 2 lie opposite each other, so their mean is the picture's centre even if it is
    // tilted.
    auto const corners = ScreenProbe(first).Object("Picture")->GetRectTransform()->GetWorldCorners();
    engine::Vec2 const middle { (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2 };
    engine::Color const shown = surface->PixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y));
    // Works in both directions: an open scene must be brighter than 0.9 over the three channels, a
    // locked one must not. Scene 2100, which is not granted, comes first in either list, so the
    // dark side is the one tested here.
    EXPECT_EQ(first.IsOpen(), shown.r + shown.g + shown.b > 0.9f) << "open " << first.IsOpen();
    EXPECT_TRUE(g.game.Problems().empty()) << g.game.Problems().front();
}

// One case for each page layout: character 2 fills the character page, 1 the player's.
INSTANTIATE_TEST_SUITE_P(CharacterAndPlayerPages, AlbumScreenshot,
    ::testing::Values(ShotCase { "album_character_en.png", 2 }, ShotCase { "album_player_en.png", 1 }));

}
