/*
 * Covers the end of the story: the choice of a route after the main story's last episode, the
 * ending card, and the credits. EndingGame runs the demo story with clips of half a second, and
 * its helpers bring the story to one of these screens, tap on it, let time pass in frames and
 * report the sounds. Whether a route is open follows from the favor that SetFavor installs, so it
 * has to be set before the selection is opened or updated. The continuation count tells whether
 * the story was left, and that it was left once.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownToasts.h"

#include "game/manager/DataManagerTableProgress.h"
#include "game/ui/common/UIEndingCredits.h"
#include "game/ui/story/UIStoryEndingPopup.h"
#include "game/ui/story/UIStoryEndingSelect.h"
#include "game/ui/story/UIStoryEndingSelectSlot.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Label.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace story_testing;
using kTYPE = EndingData::kTYPE;

// The save's view for the table rules with the route's favor replaced, so a route's affection can be set exactly.
class FavorProgress : public DataManagerTableProgress {
public:
    // Everything but the favor still comes from the DataManager, so chapters and items follow the
    // save while the affection is fixed by the test.
    explicit FavorProgress(std::vector<FavorEntry> favor) : DataManagerTableProgress(DataManager::Instance()), m_Favor(std::move(favor)) { }
    std::vector<FavorEntry> GetRouteFavor() const override { return m_Favor; }

private:
    std::vector<FavorEntry> m_Favor;
};

// The demo story on the scripted player (every clip half a second), with the server texts the lobby reads.
class EndingGame {
public:
    EndingGame()
    {
        // A constructor cannot use the fatal assertions, hence EXPECT. The game member is already
        // built when this body runs, although it is declared further down.
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
    }

    // The clip length is scripted, so no video is decoded and Watch takes few frames.
    StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 0.5 } };

    static UIStoryEndingSelect& Select() { return *StoryManager::Instance().GetStoryObject<UIStoryEndingSelect>(); }
    // The selection's buttons, in the grid's order.
    static std::vector<UIStoryEndingSelectSlot*> Buttons(UIStoryEndingSelect const& select)
    {
        // The position in this list is the button number the tests use, so the grid's order is
        // part of what they check.
        return testing_support::ScreenProbe(select).Children<UIStoryEndingSelectSlot>("Grid");
    }
    // at() throws when there are too few buttons, which fails the test instead of reading past the
    // end.
    static UIStoryEndingSelectSlot& Slot(std::size_t n) { return *Buttons(Select()).at(n); }
    // Null while no card is open; the tests use that to tell whether it has closed.
    static UIStoryEndingPopup* Card() { return UIInstanceManager::Instance().GetObject<UIStoryEndingPopup>(); }
    static UIEndingCredits* Credits() { return UIInstanceManager::Instance().GetObject<UIEndingCredits>(); }
    static std::string Text(int index) { return Varnock::TextManager::Instance().GetBundleText(index); }

    static void SetFavor(std::vector<ITableProgress::FavorEntry> favor)
    {
        // Replaces the whole progress object of the tables. A selection that is already shown has
        // to be updated to take the new favor into account.
        TableManager::Instance().SetProgress(std::make_unique<FavorProgress>(std::move(favor)));
    }

    // The main story's last episode played on a route through chapter 3, to the ending selection.
    bool OpenSelection()
    {
        // Chapter 3 has to be open before its nodes are explored. The result is false if the clip
        // does not end or the selection never appears; a failed Watch skips the second wait.
        g.Data().SetChapterPossibleEnter(3);
        g.Explore({ 30000, 30100, 30200, 30300, 30500, 30600 });
        g.Play(30800);
        return g.Watch() && g.game.StepUntil([] { return Select().GetSceneObject().ActiveSelf(); });
    }

    // An ending episode played after its chapter's first node, to its card.
    bool OpenCard(int ending)
    {
        g.Explore({ 10000, 40000 });
        g.Play(ending);
        // Watch returns after the end has been handled, so the card must exist by then without
        // further frames.
        return g.Watch() && Card() != nullptr;
    }

    void Tap(engine::RectTransform const& rect)
    {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230). The tap goes through the platform's pointer, which means
        // that whatever covers the button also stops the tap. Press and release get a frame each,
        // so that both are seen.
        auto const corners = rect.GetWorldCorners();
        engine::Vec2 const point { (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2 };
        g.game.Platform().PointerDown(point);
        g.game.Step();
        g.game.Platform().PointerUp(point);
        g.game.Step();
    }

    // Time is counted in frames of a sixtieth of a second. The added half rounds to the nearest
    // frame: 1.2 seconds are 72 frames, even if the product comes out slightly below.
    void Wait(float seconds) { g.game.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static std::string Music()
    {
        engine::AudioSource* source = Varnock::SoundManager::Instance().AudioSourceForBGM();
        // Empty when there is no source, nothing is playing or no clip is set, so a stopped track
        // is not reported as music.
        return source && source->IsPlaying() && source->Clip() ? source->Clip()->Name() : std::string();
    }
    // The effects that started sounding since the last call.
    std::vector<std::string> Effects()
    {
        // A frame is stepped first so that sounds just requested reach the device. One-shot plays
        // are taken and background music is left out. Clearing the list at the end gives the next
        // call a fresh start.
        g.game.Step();
        auto& device = dynamic_cast<engine::NullAudioDevice&>(g.game.Runtime().Audio().Device());
        std::vector<std::string> names;
        for (auto const& play : device.Plays())
            if (play.oneShot)
                names.push_back(play.clip);
        device.ClearPlays();
        return names;
    }

    void Screenshot(char const* name)
    {
        // Rendering is checked on every run, while a picture is saved only when the environment
        // names a folder.
        auto const frame = testing_support::RenderFrame(g.game);
        ASSERT_TRUE(frame->IsReady());
        if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
            frame->SavePng(std::filesystem::path(folder) / name);
    }
};

std::string SpriteName(engine::Image const* image)
{
    // An image without a sprite and a missing image both give the empty name.
    return image && image->GetSprite() ? image->GetSprite()->name : std::string();
}

// ---- the ending selection ----

TEST(StoryEnding, TheMainStorysEndOffersOneButtonPerListedRouteInItsOrder)
{
    EndingGame e;
    // Haneul's route exactly meets its requirement of 6, Seoyun's misses it by one; together they reach 22.
    EndingGame::SetFavor({ { 2, 6 }, { 3, 5 }, { 4, 5 }, { 5, 4 }, { 6, 2 } });
    // The favor was set first, because the buttons are filled while the selection opens. The total
    // is 6 + 5 + 5 + 4 + 2 = 22.
    ASSERT_TRUE(e.OpenSelection());
    EXPECT_EQ(EndingGame::Music(), "ENDING_SELECT");
    EXPECT_TRUE(e.g.Director().IsPlay()) << "the story waits for a choice";
    EXPECT_EQ(e.g.continuations, 0);

    // The routes of chapters 4 to 9, in the template's order.
    struct Expected {
        int label;
        bool possible;
    };
    // Button n stands for chapter 4 + n. The open ones are numbers 0, 2 and 5, the routes of
    // chapters 4, 6 and 9.
    std::vector<Expected> const expected { { 4101, true }, { 4102, false }, { 4103, true }, { 4104, false }, { 4105, false }, { 4106, true } };
    // Fatal, since the loop takes a button for each expected entry.
    ASSERT_EQ(EndingGame::Buttons(EndingGame::Select()).size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        UIStoryEndingSelectSlot& slot = EndingGame::Slot(n);
        EXPECT_EQ(testing_support::ScreenProbe(slot).Text("Label"), EndingGame::Text(expected[n].label));
        // Needed beside the comparison above: if the text were missing from the table, both sides
        // would be empty and still be equal.
        EXPECT_FALSE(testing_support::ScreenProbe(slot).Text("Label").empty());
        // The two signs of a closed route go together: the blur is on and the notice names the
        // condition. An open route shows neither.
        EXPECT_EQ(testing_support::ScreenProbe(slot).Object("Blur")->ActiveSelf(), !expected[n].possible);
        EXPECT_EQ(testing_support::ScreenProbe(slot).Text("Notice"), expected[n].possible ? "" : EndingGame::Text(UIStoryEndingSelectSlot::kTEXT_FAVOR_IF));
    }
    // Half a second for the screen to settle before the picture is taken.
    e.g.game.Step(30);
    e.Screenshot("story-ending-select.png");

    // The on-screen back button is the pause menu, as every way back during a story.
    EndingGame::Select().OnTouchBack();
    auto* menu = e.g.Director().GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(menu, nullptr);
    // The menu lies over the selection and does not end the story.
    EXPECT_TRUE(menu->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(e.g.Director().IsPlay());
}

TEST(StoryEnding, EachOpenButtonEntersItsOwnRoute)
{
    struct Case {
        std::size_t button;
        int chapter;
    };
    // The favor of the selection above: the first, third and last routes are open.
    for (Case const c : { Case { 0, 4 }, Case { 2, 6 }, Case { 5, 9 } }) {
        SCOPED_TRACE(c.chapter);
        // A new game for each case, because a choice leaves the story and changes the save.
        EndingGame e;
        EndingGame::SetFavor({ { 2, 6 }, { 3, 5 }, { 4, 5 }, { 5, 4 }, { 6, 2 } });
        ASSERT_TRUE(e.OpenSelection());
        ASSERT_GT(EndingGame::Buttons(EndingGame::Select()).size(), c.button);
        // Button numbers and chapters differ by 4: button 2 has to lead to chapter 6.
        e.Tap(*EndingGame::Slot(c.button).GetRectTransform());
        EXPECT_FALSE(e.g.Director().IsPlay());
        EXPECT_TRUE(e.g.Data().IsPossibleChapter(c.chapter));
        // The story has been left, and the save now stands at the first episode of the chosen
        // chapter.
        EXPECT_EQ(e.g.Current(), TableManager::GetChapterFirstEpisodeIndex(c.chapter));
    }
}

TEST(StoryEnding, ARouteOpensExactlyAtItsRequiredAffection)
{
    EndingGame e;
    // A copy of the table row, so the cases can change its condition without touching the table.
    ChapterSeqData chapter = TableManager::Instance().GetChapterSeqData(4);
    // Taken straight from the pool and placed under the selection. It is not one of the
    // selection's own buttons, so the test has to give it back at the end.
    UIStoryEndingSelectSlot* slot = Varnock::PoolManager::Instance().Pop<UIStoryEndingSelectSlot>(&EndingGame::Select().CacheTransform());
    ASSERT_NE(slot, nullptr);
    struct Case {
        char const* name;
        int charCode;
        int qty;
        std::vector<ITableProgress::FavorEntry> favor;
        bool possible;
    };
    // A condition for one character looks at her entry alone: the 9 of character 3 does not help
    // when character 2 has 5. Code 1 asks for the sum of all: 10 + 12 meets 22, 10 + 11 is one
    // short. A character without an entry counts as 0.
    std::vector<Case> const cases {
        { "one character at the requirement", 2, 6, { { 2, 6 }, { 3, 9 } }, true },
        { "one character one short", 2, 6, { { 2, 5 }, { 3, 9 } }, false },
        { "all characters together at the requirement", 1, 22, { { 2, 10 }, { 3, 12 } }, true },
        { "all characters together one short", 1, 22, { { 2, 10 }, { 3, 11 } }, false },
        { "a character without favor yet", 4, 1, { { 2, 10 } }, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EndingGame::SetFavor(c.favor);
        chapter.IF.CHAR_CODE = c.charCode;
        chapter.IF.QTY = c.qty;
        std::vector<int> touched;
        // The same slot is filled again for each case, so the blur and notice of the case before
        // have to be overwritten. The callback receives the chapter, 4, and not the label's index.
        slot->UpdateUI(chapter, { kCHARACTER::Char_Go, 4101 }, [&](int index) { touched.push_back(index); });
        EXPECT_EQ(testing_support::ScreenProbe(*slot).Object("Blur")->ActiveSelf(), !c.possible);
        EXPECT_EQ(testing_support::ScreenProbe(*slot).Text("Notice"), c.possible ? "" : EndingGame::Text(UIStoryEndingSelectSlot::kTEXT_FAVOR_IF));
        slot->OnTouch();
        EXPECT_EQ(touched, c.possible ? std::vector<int> { 4 } : std::vector<int> {}) << "a blurred route does nothing";
    }
    // Returns the slot to the pool.
    slot->DisposeObject();
}

TEST(StoryEnding, TheListedEntriesDecideTheButtons)
{
    EndingGame e;
    auto const idle = Varnock::PoolManager::Instance().IdleCount<UIStoryEndingSelectSlot>();
    // The pool is filled before the selection is first opened. This count is the baseline for the
    // check at the end.
    EXPECT_EQ(idle, static_cast<std::size_t>(UIStoryEndingSelect::kSLOT_POOL_COUNT));
    // The selection with other entries in its template: no ending chapter names the second character; the
    // third entry lists the first character again.
    engine::SceneObject* root = e.g.game.Runtime().GetResources().Instantiate("Fixtures/Story/EndingSelectEntries");
    ASSERT_NE(root, nullptr);
    UIStoryEndingSelect* made = root->GetComponent<UIStoryEndingSelect>();
    ASSERT_NE(made, nullptr);
    // The director's own selection is left alone; this one comes from the fixture prefab and is
    // updated by hand.
    UIStoryEndingSelect& select = *made;
    struct Case {
        std::vector<ITableProgress::FavorEntry> favor;
        bool open;
    };
    // Both buttons stand for Haneul's route, chapter 4, which opens at her 6.
    for (Case const& c : { Case { { { 2, 5 }, { 3, 9 } }, false }, Case { { { 2, 6 } }, true } }) {
        SCOPED_TRACE(c.open ? "open" : "blurred");
        EndingGame::SetFavor(c.favor);
        // The second pass updates a selection that already has buttons. It has to replace them,
        // since two are expected again and not four.
        select.UpdateUI();
        auto const slots = EndingGame::Buttons(select);
        ASSERT_EQ(slots.size(), 2u);
        std::vector<std::string> labels;
        for (UIStoryEndingSelectSlot const* slot : slots) {
            labels.push_back(testing_support::ScreenProbe(*slot).Text("Label"));
            // Both buttons read the same chapter condition, so they are always open or blurred
            // together.
            EXPECT_EQ(testing_support::ScreenProbe(*slot).Object("Blur")->ActiveSelf(), !c.open);
        }
        // The first and third entries give labels 4101 and 4106. The second names a character
        // without an ending chapter and leaves no gap.
        EXPECT_EQ(labels, (std::vector<std::string> { EndingGame::Text(4101), EndingGame::Text(4106) })) << "each button has its entry's label";
    }

    select.Reset();
    EXPECT_TRUE(EndingGame::Buttons(select).empty());
    EXPECT_FALSE(select.GetSceneObject().ActiveSelf());
    // Two buttons were borrowed and two came back. A destroyed or forgotten one would leave the
    // pool smaller than at the start.
    EXPECT_EQ(Varnock::PoolManager::Instance().IdleCount<UIStoryEndingSelectSlot>(), idle) << "every button went back to the pool";
}

TEST(StoryEnding, ChoosingAnOpenRouteEntersItsChapterAndLeavesTheStory)
{
    EndingGame e;
    EndingGame::SetFavor({ { 2, 6 }, { 3, 5 } });
    ASSERT_TRUE(e.OpenSelection());
    // Makes sure the tapped route is really blurred; otherwise the tap would prove nothing about
    // closed routes.
    ASSERT_TRUE(testing_support::ScreenProbe(EndingGame::Slot(1)).Object("Blur")->ActiveSelf());
    e.Tap(*EndingGame::Slot(1).GetRectTransform());
    EXPECT_TRUE(e.g.Director().IsPlay()) << "a blurred route cannot be chosen";
    EXPECT_EQ(e.g.Current(), 30800);

    // The favor has not changed since the selection opened, so button 0 can still be chosen after
    // the refused tap.
    ASSERT_FALSE(testing_support::ScreenProbe(EndingGame::Slot(0)).Object("Blur")->ActiveSelf());
    e.Tap(*EndingGame::Slot(0).GetRectTransform());
    EXPECT_FALSE(e.g.Director().IsPlay());
    EXPECT_EQ(e.g.continuations, 1);
    EXPECT_EQ(e.g.Current(), 40000) << "the save goes on at the ending chapter's first node";
    EXPECT_EQ(e.g.Route().back(), 40000);
    // The choice links the main story's last episode to the new chapter in the same way as one
    // episode links to the next.
    EXPECT_EQ(e.g.Record(30800).NEXT_INDEX, (std::vector<int> { 40000 }));
    EXPECT_TRUE(e.g.Data().IsPossibleChapter(4));
    // Just the chosen chapter is opened; its neighbours stay closed.
    EXPECT_FALSE(e.g.Data().IsPossibleChapter(5));
    EXPECT_EQ(EndingGame::Music(), "INTRO") << "the selection's music stopped, and the story's exit plays the intro";
    EXPECT_FALSE(EndingGame::Select().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(EndingGame::Buttons(EndingGame::Select()).empty());
    std::string const told = engine::TextFormat::Format(EndingGame::Text(UIStoryEndingSelect::kTEXT_ROUTE_OPEN), EndingGame::Text(11004));
    // A format text without a place for the name would still match the toast below, so the name is
    // looked for separately.
    EXPECT_NE(told.find(EndingGame::Text(11004)), std::string::npos) << "the route is named: " << told;
    EXPECT_TRUE(testing_support::IsToastShown(told)) << "the player is told where the chosen route waits";
}

TEST(StoryEnding, AnEndingChapterWithoutAFirstNodeIsNotEntered)
{
    EndingGame e;
    EndingGame::SetFavor({ { 2, 6 } });
    ASSERT_TRUE(e.OpenSelection());
    // A copy of the route, to compare with after the refused touch.
    auto const route = e.g.Route();
    // Only chapters 1 to 11 have a first node; entering "node 0" would put the empty node on the route.
    EndingGame::Select().OnTouchSlot(12);
    // The refusal leaves nothing half done: route, current episode, forward link and chapter
    // permission are as before.
    EXPECT_EQ(e.g.Route(), route);
    EXPECT_EQ(e.g.Current(), 30800);
    EXPECT_TRUE(e.g.Record(30800).NEXT_INDEX.empty());
    EXPECT_FALSE(e.g.Data().IsPossibleChapter(12));
    EXPECT_TRUE(e.g.Director().IsPlay()) << "the other routes can still be chosen";
    EXPECT_TRUE(EndingGame::Select().GetSceneObject().ActiveSelf());
}

// ---- the ending card ----

TEST(StoryEnding, TheCardFollowsTheKindOfEnding)
{
    EndingGame e;
    // Some music is already playing, so the first case has to change it and cannot pass on
    // silence.
    Varnock::SoundManager::Instance().PlayBGM(kBGM::INTRO);
    struct Case {
        kTYPE type;
        std::string music;
        std::vector<std::string> effects;
        int title;
        std::string background;
    };
    // The order of the cases counts. The music column is what sounds once the card is open, and
    // the kind without an entry leaves the HIDDENENDING of the case before it running.
    std::vector<Case> const cases {
        { kTYPE::Good, "HAPPYENDING", {}, 4110, "bg_ending_good" },
        { kTYPE::Bad, "HAPPYENDING", { "BADENDING" }, 4111, "bg_ending_bad" },
        { kTYPE::Hidden, "HIDDENENDING", {}, 4112, "bg_ending_hidden" },
        // The template has no entry for this kind: no sound, no title, no background.
        { kTYPE::None, "HIDDENENDING", {}, 0, "" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Called for its side effect: it drops the effects of the previous case.
        e.Effects();
        EndingData row;
        row.INDEX = 40100;
        row.TYPE = c.type;
        row.STRING_INDEX = 640100;
        // The callback fills the card while it is being created, so music, title and background
        // can be checked right after this call. It captures row by reference, which is fine as row
        // lives until the end of the pass.
        UIInstanceManager::Instance().Create<UIStoryEndingPopup>([&](UIStoryEndingPopup* popup) { popup->UpdateUI(row); },
            Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP);
        UIStoryEndingPopup* card = EndingGame::Card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(EndingGame::Music(), c.music);
        EXPECT_EQ(e.Effects(), c.effects);
        testing_support::ScreenProbe const probe(*card);
        EXPECT_EQ(probe.Text("Card/Title"), EndingGame::Text(c.title));
        EXPECT_EQ(probe.Sprite("BG"), c.background);
        // A kind without an entry is answered with an empty property, whose TEXT is 0.
        EXPECT_EQ(card->GetProperty(c.type).TEXT, c.title);
        // The card is removed and a frame passes before the next kind is created, so Card() cannot
        // return the old one.
        UIInstanceManager::Instance().Destroy<UIStoryEndingPopup>();
        e.g.game.Step();
    }
}

TEST(StoryEnding, TheCardTypesItsTextAndANewTextGoesOnFromWhatIsShown)
{
    EndingGame e;
    EndingData row;
    row.INDEX = 40100;
    row.TYPE = kTYPE::Good;
    row.STRING_INDEX = 640100;
    UIInstanceManager::Instance().Create<UIStoryEndingPopup>([&](UIStoryEndingPopup* popup) { popup->UpdateUI(row); },
        Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP);
    UIStoryEndingPopup& card = *EndingGame::Card();
    std::string const first = EndingGame::Text(640100);
    std::string const second = EndingGame::Text(640200);
    // Read before any frame has passed.
    EXPECT_EQ(testing_support::ScreenProbe(card).Text("Card/Content"), "") << "emptied before the typing starts";

    // Long enough for some letters and too short for all of them: the text must be neither empty
    // nor complete.
    e.Wait(1.2f);
    std::string const shown = testing_support::ScreenProbe(card).Text("Card/Content");
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), first.size());
    // rfind with start 0 can match at the beginning alone, so this tests that the full text starts
    // with the shown part.
    EXPECT_EQ(first.rfind(shown, 0), 0u) << "a beginning of the text";

    // Changes the target while the typing is still running. The shown text is the same right after
    // the call and reaches the new text in full with time.
    card.UpdateTweenEndValueString(640200);
    EXPECT_EQ(testing_support::ScreenProbe(card).Text("Card/Content"), shown) << "the new text is written over what is shown, not from empty";
    e.Wait(3);
    EXPECT_EQ(testing_support::ScreenProbe(card).Text("Card/Content"), second);
}

TEST(StoryEnding, ATouchDuringTheOpeningFinishesItAndClosesTheCardOnce)
{
    EndingGame e;
    ASSERT_TRUE(e.OpenCard(40200));
    UIStoryEndingPopup& card = *EndingGame::Card();
    EXPECT_NE(e.g.Record(40200).CLEAR_DT, 0) << "the ending was recorded when its card opened";
    // The front entry is the ending's own check; leaving the story adds its own later.
    EXPECT_EQ(e.g.Logged("Achievements").front(), "Achievements 1,2,6");
    EXPECT_TRUE(e.g.Director().IsPlay()) << "the card holds the story until it is closed";
    EXPECT_EQ(e.g.continuations, 0);
    e.g.game.Step(2);
    // The empty path names the card's own object, which carries the fade.
    auto* fade = testing_support::ScreenProbe(card).Get<engine::CanvasGroup>("");
    ASSERT_NE(fade, nullptr);
    // Proves that the tap below lands during the opening. After a finished fade the test would say
    // nothing about early touches.
    EXPECT_LT(fade->Alpha(), 1.f) << "still fading in";

    // Three ways to close the card within a few frames. A tap on the whole card also shows that
    // touching anywhere counts.
    e.Tap(*card.GetRectTransform());
    e.g.game.PressBack();
    e.g.game.Step();
    e.Tap(*card.GetRectTransform());
    // Closing takes time, so the card may still be there after the third input; the count is read
    // once it has gone.
    ASSERT_TRUE(e.g.game.StepUntil([] { return EndingGame::Card() == nullptr; }));
    EXPECT_EQ(e.g.continuations, 1) << "repeated touches and the back key close it once";
    EXPECT_FALSE(e.g.Director().IsPlay());
    EXPECT_EQ(EndingGame::Credits(), nullptr) << "this ending has no credits";
    EXPECT_FALSE(e.g.Director().GetStoryObject<UIStoryMenuPopup>()->GetSceneObject().ActiveSelf()) << "the back key never reached the pause menu";
}

// ---- the credits ----

TEST(StoryEnding, AnEndingWithCreditsShowsThemAfterItsCardAndTheBackKeyLeaves)
{
    EndingGame e;
    ASSERT_TRUE(e.OpenCard(40100));
    // Time for the opening and the typing, so that the picture shows a finished card.
    e.Wait(3.5f);
    e.Screenshot("story-ending-card.png");
    EndingGame::Card()->OnTouch();
    // The credits come when the card has closed, some frames after the touch.
    ASSERT_TRUE(e.g.game.StepUntil([] { return EndingGame::Credits() != nullptr; }));
    EXPECT_EQ(EndingGame::Card(), nullptr);
    EXPECT_TRUE(e.g.Director().IsPlay());
    // With credits to follow, closing the card does not yet leave the story.
    EXPECT_EQ(e.g.continuations, 0);
    EXPECT_EQ(SpriteName(EndingGame::Credits()->Logo()), "Logo");
    e.Wait(8);
    e.Screenshot("story-ending-credits.png");

    e.g.game.PressBack();
    // The first frame delivers the key; the second leaves room for the screen to go.
    e.g.game.Step(2);
    EXPECT_EQ(EndingGame::Credits(), nullptr);
    EXPECT_FALSE(e.g.Director().IsPlay());
    EXPECT_EQ(e.g.continuations, 1);
    EXPECT_FALSE(e.g.Director().GetStoryObject<UIStoryMenuPopup>()->GetSceneObject().ActiveSelf());
}

TEST(StoryEnding, TheCreditsShowTheRoutesThumbnailsBetweenTheCreditPictures)
{
    struct Case {
        char const* name;
        std::vector<int> route;
        std::vector<std::string> slides;
    };
    // 10200 has no thumbnail: it is passed over, and counts, so the credit pictures go on from BG_3.
    std::vector<Case> const cases {
        { "five nodes, the third without a thumbnail", { 10000, 10100, 10200, 20000, 30000 },
            { "BG_2", "BG_3", "10000", "10100", "20000", "30000", "BG_3", "BG_2", "BG_3" } },
        { "no route", {}, { "BG_2", "BG_3", "BG_2", "BG_3" } },
    };
    // Counting places from 0, BG_2 stands at even places and BG_3 at odd ones. The five nodes take
    // up places 2 to 6, the one without a thumbnail included, so the closing pictures start at
    // place 7 with BG_3. Without a route they start at place 2 with BG_2.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EndingGame e;
        // Written straight into the save data, and before the credits are created, because
        // UpdateUI picks up the route.
        e.g.Data().GetUserData()->STORY_DATA.CURRENT_ROUTE = c.route;
        int closed = 0;
        UIInstanceManager::Instance().Create<UIEndingCredits>(Constants::kPREFAB_COMMON_UI_ENDING_CREDITS,
            [](UIEndingCredits* credits) { credits->UpdateUI(); }, [&] { ++closed; });
        UIEndingCredits& credits = *EndingGame::Credits();
        std::vector<std::string> slides;
        // Moves the samples away from the changes. A picture stays for 3 seconds, so looking at
        // 0.5, 3.5, 6.5 and so on meets each one well inside its time.
        e.Wait(0.5f);
        testing_support::ScreenProbe const probe(credits);
        for (std::size_t n = 0; n < c.slides.size(); ++n) {
            // The picture moved in last is drawn over the other.
            engine::SceneObject const* front = probe.Object("Slides")->Children().back().get();
            slides.push_back(testing_support::ScreenProbe(*front).Sprite(""));
            e.Wait(3);
        }
        EXPECT_EQ(slides, c.slides);
        // The longer case ends at 0.5 + 9 * 3 = 27.5 seconds, with the roll still going.
        EXPECT_EQ(closed, 0);
    }
}

TEST(StoryEnding, TheEndOfTheRollClosesTheCreditsOnce)
{
    EndingGame e;
    int closed = 0;
    UIInstanceManager::Instance().Create<UIEndingCredits>(Constants::kPREFAB_COMMON_UI_ENDING_CREDITS,
        [](UIEndingCredits* credits) { credits->UpdateUI(); }, [&] { ++closed; });
    // Open at 27 seconds and gone at 29: the roll ends in between.
    e.Wait(27);
    EXPECT_NE(EndingGame::Credits(), nullptr) << "the names are still rolling";
    e.Wait(2);
    EXPECT_EQ(EndingGame::Credits(), nullptr);
    // Longer than the 3 seconds a picture stays, so a slideshow that was still running would come
    // to its next change and could close the screen again.
    e.Wait(4);
    EXPECT_EQ(closed, 1) << "the slideshow stops with the screen";
}

}
