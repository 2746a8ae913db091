/*
 * Drives the story's choice screen inside a running game and checks how a touch or an ended
 * countdown becomes the next episode, the save's record and the favor earned. Test rows enter
 * through a bundle source that replaces one table's text, and the table is then read again, so
 * they have to be installed before the choice opens. SelectGame plays from episode 10000 through
 * 10100 to the choice 10200, and the tests then step game time by hand. A pick runs through a
 * logged event, a highlight on the button and only then the change of episode, so many checks stop
 * between those stages. Whether a pick is under way is state shared by the buttons, which is why
 * several tests end by proving that a later choice still takes a touch.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStorySelect.h"
#include "game/ui/story/UIStorySelectSlot.h"

#include "framework/extension/ShuffleExtension.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/Transform.h"
#include "engine/storage/JsonRecord.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using namespace story_testing;

// The scripts bundle of the demo story with the choice rows a test wants in place of the table's own.
class SelectRowsSource : public Varnock::IBundleSource {
public:
    // Takes over the wrapped source, which goes on answering for the files that are not replaced.
    SelectRowsSource(std::unique_ptr<Varnock::IBundleSource> inner, std::string rows) : m_Inner(std::move(inner)), m_Rows(std::move(rows)) { }

    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override
    {
        // The file is matched by a part of its path, so a folder before it or an extension after
        // it makes no difference; the bundle name has to be exact.
        if (bundleName == "scripts" && file.find("Scripts/SELECT_EPISODE") != std::string_view::npos)
            return m_Rows;
        return m_Inner->LoadBundleText(bundleName, file);
    }
    std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view bundleName, std::string_view file) override
    {
        // Bytes pass through unchanged: the choice table is replaced only where it is read as
        // text.
        return m_Inner->LoadBundleBytes(bundleName, file);
    }

private:
    std::unique_ptr<Varnock::IBundleSource> m_Inner;
    std::string m_Rows;
};

// A row of group 10200, the only group these tests replace. The defaults give a labelled row
// without a countdown; timer 0 means no time limit, and button 0 makes a row without a label,
// whose button stays hidden.
SelectData Row(int index, int next, float timer = 0, bool timeOut = false, int button = 301001)
{
    SelectData row;
    row.INDEX = index;
    row.GROUP_CODE = 10200;
    row.BUTTON_STRING = button;
    row.NEXT_EPISODE_INDEX = next;
    row.TIMER = timer;
    row.TIME_OUT = timeOut;
    return row;
}

// The choice's buttons, in the grid's order.
std::vector<UIStorySelectSlot*> Buttons(UIStorySelect const& screen)
{
    return testing_support::ScreenProbe(screen).Children<UIStorySelectSlot>("Grid");
}

// From now on the choice group 10200 reads these rows.
void InstallRows(std::vector<SelectData> const& rows)
{
    // The rows go through the same JSON form as the real table, so the normal loader parses them.
    engine::Json array = engine::Json::array();
    for (auto const& row : rows)
        array.push_back(engine::ToJson(row));
    // The inner source is built afresh from the content folder at each call, so installing rows
    // twice does not stack one replacement on another.
    auto inner = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
    Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<SelectRowsSource>(std::move(inner), array.dump()));
    // Setting the source alone changes nothing already loaded; this reload makes the table take
    // its rows from it.
    TableManager::Instance().LoadDefaultStoryTableData();
}

// The demo story's choice episode 10200 reached after its two episodes before, on the scripted player
// (every clip half a second long) unless a test asks for the packed clips.
class SelectGame {
public:
    // The scripted player makes the clips short and needs no decoding, so most tests use it; the
    // packed clips are for the tests that want real playback or a real picture.
    explicit SelectGame(bool packedClips = false)
        : m_Game(packedClips ? std::make_unique<StoryGame>() : std::make_unique<StoryGame>(engine::ScriptedVideoPlayer::Script { .length = 0.5 }))
    {
        // The lobby reads the server texts before any story can start.
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
    }

    StoryGame& g() { return *m_Game; }
    // Looked up again at each call, so after a restart it gives the new screen, not the destroyed
    // one. The story scene has to be loaded by then.
    static UIStorySelect& Screen() { return *StoryManager::Instance().GetStoryObject<UIStorySelect>(); }
    // Counts hidden buttons too, so n is the row's position in its group; at() throws when there
    // is no such button.
    static UIStorySelectSlot& Slot(std::size_t n) { return *Buttons(Screen()).at(n); }
    // An active screen is not enough: a group without rows never counts as open, because it makes
    // no button.
    static bool IsOpen() { return Screen().GetSceneObject().ActiveSelf() && !Buttons(Screen()).empty(); }

    void UseRows(std::vector<SelectData> const& rows) { InstallRows(rows); }

    // Plays the story from its first episode and steps until the choice after the second one is open.
    bool OpenChoice()
    {
        // The two Watch calls see episodes 10000 and 10100 to their ends; the choice may need
        // further frames to appear, hence the wait for its buttons.
        g().Play(10000);
        if (!g().Watch() || !g().Watch() || !g().game.StepUntil([] { return IsOpen(); }))
            return false;
        // The buttons take their places in the layout pass.
        g().game.Step(2);
        return true;
    }

    // Steps over this many seconds of game time.
    void Wait(float seconds) { g().game.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Counts the buttons resting in the pool, not those on the screen; it equals the pool's full
    // size only when none is in use.
    std::size_t IdleSlots() const { return Varnock::PoolManager::Instance().IdleCount<UIStorySelectSlot>(); }

    // The favor along the current route. A character without an entry counts as 0, so a difference
    // before and after a pick works for a first gain too.
    int Favor(int character)
    {
        for (auto const& favor : g().Data().GetRouteFavor())
            if (favor.CHAR_CODE == character)
                return favor.QTY;
        return 0;
    }

    // Presses and releases the pointer on the middle of a slot, as a finger does.
    void Tap(UIStorySelectSlot& slot)
    {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the button
        // wherever the layout put it.
        auto const corners = slot.GetRectTransform()->GetWorldCorners();
        engine::Vec2 const point { (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2 };
        g().game.Platform().PointerDown(point);
        // A frame has to pass between press and release, and another after it, for the game to
        // handle them as two separate events.
        g().game.Step();
        g().game.Platform().PointerUp(point);
        g().game.Step();
    }

private:
    std::unique_ptr<StoryGame> m_Game;
};

// The choice screen and its buttons, read by their templates' names.
engine::RectTransform& GaugeFill(UIStorySelect const& screen)
{
    // The width of this fill is what shows the time left; tests read it through SizeDelta().x,
    // where 1200 is the full gauge.
    return *testing_support::ScreenProbe(screen).Get<engine::RectTransform>("Timer/Fill");
}
bool TimerOn(UIStorySelect const& screen) { return testing_support::ScreenProbe(screen).Object("Timer")->ActiveSelf(); }
// 1 while the button is lit as the picked one, 0 when it is not.
float HoverAlpha(UIStorySelectSlot const& slot) { return testing_support::ScreenProbe(slot).Get<engine::Image>("Hover")->Alpha(); }

// The choice met again takes a touch (its button lights up): no earlier pick is left holding the buttons.
bool NextChoiceTakesATouch(SelectGame& s)
{
    // A story still playing after the finished pick is left first, so that the replay starts again
    // from episode 10000.
    if (s.g().Director().IsPlay()) {
        s.g().Director().ExitEpisode();
        s.g().game.Step(2);
    }
    if (!s.OpenChoice())
        return false;
    // The touch is called directly and the light read without a frame between, so this holds only
    // if the touch was accepted at once.
    s.Slot(0).OnTouch();
    return HoverAlpha(s.Slot(0)) == 1;
}
bool AdsMarked(UIStorySelectSlot const& slot) { return testing_support::ScreenProbe(slot).Object("Ads")->ActiveSelf(); }
engine::RectTransform& ButtonRect(UIStorySelectSlot const& slot) { return *testing_support::ScreenProbe(slot).Get<engine::RectTransform>(""); }

TEST(StorySelect, AChoiceGoesOnToItsNodeAndTheSaveRecordsIt)
{
    // Touched on the packed clips, or left to the countdown on the scripted player: the demo choice 10200 offers
    // 10300 (row 1001, favor of character 2, and of both writers of the chat it leads to) and 10400 (row 1002,
    // the time-out row, favor of character 3).
    struct Case {
        char const* name;
        bool packedClips;
        bool touch;
        int row;
        int next;
        // The gains are measured on characters 2 and 3. The touched row gives character 2 four
        // points and still leaves character 3 with one, from the chat that follows; the time-out
        // row gives character 3 three points and character 2 none.
        int favoredCharacter;
        int favoredGain;
        int otherGain;
    };
    for (Case const c : { Case { "touch on the packed clips", true, true, 1001, 10300, 2, 4, 1 },
             Case { "time-out on the scripted player", false, false, 1002, 10400, 3, 3, 0 } }) {
        SCOPED_TRACE(c.name);
        SelectGame s(c.packedClips);
        ASSERT_TRUE(s.OpenChoice());
        UIStorySelect& screen = s.Screen();
        ASSERT_EQ(Buttons(screen).size(), 2u);
        EXPECT_EQ(testing_support::ScreenProbe(s.Slot(0)).Text("Label"), Varnock::TextManager::Instance().GetBundleText(301001));
        EXPECT_FALSE(testing_support::ScreenProbe(s.Slot(0)).Text("Label").empty());
        EXPECT_TRUE(TimerOn(screen)) << "the demo rows count down 10 s";
        EXPECT_EQ(s.g().Logged("Event EPISODE_START").back(), "Event EPISODE_START 10200");
        int const other = c.favoredCharacter == 2 ? 3 : 2;
        // Favor is compared as a difference, because the two episodes before the choice may
        // already have given some.
        int const favoredBefore = s.Favor(c.favoredCharacter);
        int const otherBefore = s.Favor(other);

        if (c.touch) {
            s.Tap(s.Slot(0));
        } else {
            // 588 frames at 60 a second. With the two layout frames of OpenChoice that makes 590,
            // just short of the 600 of a 10 s countdown.
            s.Wait(9.8f);
            EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty()) << "not before the countdown ends";
            ASSERT_TRUE(s.g().game.StepUntil([&] { return !s.g().Logged("Event SELECT_CHOICE").empty(); }));
        }
        EXPECT_EQ(s.g().Logged("Event SELECT_CHOICE"), (std::vector<std::string> { "Event SELECT_CHOICE" })) << "row " << c.row << ", by its name alone";
        EXPECT_FLOAT_EQ(HoverAlpha(s.Slot(c.row == 1001 ? 0 : 1)), 1) << "the picked row lights up";
        EXPECT_EQ(s.g().Current(), 10200) << "the highlight shows first";

        // The episode changes only once the highlight has run, so the checks on the route, the
        // clear and the favor have to wait for it.
        ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == c.next; }));
        EXPECT_FALSE(screen.GetSceneObject().ActiveSelf());
        EXPECT_TRUE(Buttons(screen).empty());
        EXPECT_EQ(s.IdleSlots(), static_cast<std::size_t>(UIStorySelect::kSLOT_POOL_COUNT)) << "every button went back to the pool";
        EXPECT_TRUE(s.g().Director().IsPlay()) << "the story goes on";
        EXPECT_EQ(s.g().Route(), (std::vector<int> { 10000, 10100, 10200, c.next }));
        EXPECT_NE(s.g().Record(10200).CLEAR_DT, 0);
        EXPECT_EQ(s.g().Record(10200).NEXT_INDEX, (std::vector<int> { c.next }));
        EXPECT_EQ(s.Favor(c.favoredCharacter), favoredBefore + c.favoredGain);
        EXPECT_EQ(s.Favor(other), otherBefore + c.otherGain) << "only the chosen row's favor is earned";

        // Saves are written in the background; without this wait the file could still hold the
        // state before the pick.
        ASSERT_TRUE(s.g().Data().WaitForSaves(testing_support::kTHREAD_WAIT));
        auto const written = save_testing::ReadSave(save_testing::MainPath());
        ASSERT_TRUE(written);
        EXPECT_EQ(written->STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200, c.next }));
        EXPECT_EQ(written->STORY_DATA.CURRENT_EPISODE.INDEX, c.next);
        EXPECT_EQ(s.g().Story().CurrentData()->INDEX, c.next) << "the picked episode is the one playing";
        EXPECT_TRUE(NextChoiceTakesATouch(s)) << "the finished pick holds nothing";
    }
}

TEST(StorySelect, TheGaugeRunsDownTheLongestTimerAndStandsStillWhilePaused)
{
    SelectGame s;
    // Two different timers, 2 and 4 s, show which one the gauge follows; only the second row is
    // the time-out row.
    s.UseRows({ Row(1, 10300, 2), Row(2, 10400, 4, true) });
    ASSERT_TRUE(s.OpenChoice());
    UIStorySelect& screen = s.Screen();
    EXPECT_FLOAT_EQ(screen.GetTime(), 4);
    engine::RectTransform& fill = GaugeFill(screen);
    float const start = fill.SizeDelta().x;
    // The layout frames have already cost a little: 1200 over 4 s is 5 per frame, so about 10 are
    // gone by now.
    EXPECT_LT(start, 1200) << "the fill runs down from its begin size";
    EXPECT_GT(start, 1100);

    s.Wait(2);
    // 2 of 4 seconds take 1200 * 2 / 4 = 600; the tolerance of 8 allows for one frame of 5 more or
    // less.
    EXPECT_NEAR(start - fill.SizeDelta().x, 600, 8) << "half of the width in 2 of 4 seconds, at an even pace";
    engine::Color const halfway = testing_support::ScreenProbe(screen).Get<engine::Image>("Timer/Fill")->Color();
    EXPECT_LT(halfway.g, 0.9f) << "the colour moves towards its end";

    // Stops the timer by its own time scale, without opening the menu. The 5 s that follow are
    // longer than the whole countdown, so a timer still running would certainly have ended.
    screen.SetTimerTimeScale(0);
    float const paused = fill.SizeDelta().x;
    s.Wait(5);
    EXPECT_FLOAT_EQ(fill.SizeDelta().x, paused) << "the menu's pause holds the gauge";
    EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty()) << "and the countdown";
    screen.SetTimerTimeScale(1);
    // 2 s before the pause and 1.5 s after it make 3.5 of 4 s: a countdown that restarted or ran
    // on during the pause would not fit both this check and the gauge's.
    s.Wait(1.5f);
    EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty()) << "it resumes where it stood";
    ASSERT_TRUE(s.g().game.StepUntil([&] { return !s.g().Logged("Event SELECT_CHOICE").empty(); }));
    EXPECT_EQ(s.g().Logged("Event SELECT_CHOICE").size(), 1u);
    ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == 10400; })) << "the time-out row was taken";
}

TEST(StorySelect, RowsWithoutTimersWaitForATouch)
{
    SelectGame s;
    // With timer 0 on both rows the longest timer is 0 too, so no gauge is shown.
    s.UseRows({ Row(1, 10300), Row(2, 10400) });
    ASSERT_TRUE(s.OpenChoice());
    EXPECT_FALSE(TimerOn(s.Screen()));
    float const gauge = GaugeFill(s.Screen()).SizeDelta().x;
    // 20 s cover the half-second clip about forty times, so the end of the clip cannot be what
    // closes the choice.
    s.Wait(20);
    EXPECT_FLOAT_EQ(GaugeFill(s.Screen()).SizeDelta().x, gauge) << "no countdown runs";
    EXPECT_TRUE(s.IsOpen()) << "the clip loops and the choice waits";
    EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty());
    s.Tap(s.Slot(1));
    ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == 10400; }));
}

TEST(StorySelect, TheCountdownTakesTheFirstTimeOutRowOrElseAShownOne)
{
    struct Case {
        char const* name;
        std::vector<SelectData> rows;
        // The INDEX values that may be picked. The test demands exactly this set, so in the last
        // case both 1 and 3 have to turn up over the seeds.
        std::set<int> allowed;
    };
    std::vector<Case> const cases {
        { "a hidden time-out row is taken", { Row(1, 10300, 1), Row(2, 10400, 1, true, 0) }, { 2 } },
        { "the first of two time-out rows", { Row(1, 10300, 1), Row(2, 10400, 1, true), Row(3, 10300, 1, true) }, { 2 } },
        { "without one, a shown row, never a hidden one", { Row(1, 10300, 1), Row(2, 10400, 1, false, 0), Row(3, 10400, 1) }, { 1, 3 } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SelectGame s;
        s.UseRows(c.rows);
        ASSERT_TRUE(s.OpenChoice());
        std::set<int> picked;
        // Each seed gives one repeatable pick. No frame is stepped inside the loop, so the 1 s
        // countdown cannot end and close the choice under it.
        for (std::uint64_t seed = 1; seed <= 24; ++seed) {
            Varnock::ShuffleExtension::Seed(seed);
            UIStorySelectSlot* slot = s.Screen().GetRandomSelect();
            ASSERT_NE(slot, nullptr);
            // One button per row, in the rows' order.
            auto const slots = Buttons(s.Screen());
            // A hidden row has its button too, only switched off, so positions in the grid and in
            // the rows stay equal.
            ASSERT_EQ(slots.size(), c.rows.size());
            auto const at = std::ranges::find_if(slots, [&](UIStorySelectSlot const* made) { return made == slot; });
            ASSERT_NE(at, slots.end());
            // The row is found by position because its target would not tell it apart: rows 1 and
            // 3 lead to the same episode in the second case.
            picked.insert(c.rows[static_cast<std::size_t>(at - slots.begin())].INDEX);
        }
        EXPECT_EQ(picked, c.allowed);
    }
}

TEST(StorySelect, AHiddenTimeOutRowGoesOnWithoutTheHighlight)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300, 1), Row(2, 10400, 1, true, 0) });
    ASSERT_TRUE(s.OpenChoice());
    EXPECT_FALSE(s.Slot(1).GetSceneObject().ActiveSelf()) << "a row without a label shows no button";
    ASSERT_TRUE(s.g().game.StepUntil([&] { return !s.g().Logged("Event SELECT_CHOICE").empty(); }));
    // The wait stopped on the frame that logged the pick. No step follows, so an episode already
    // changed means no highlight came between.
    EXPECT_EQ(s.g().Current(), 10400) << "taken in the frame the countdown ended";
    EXPECT_FALSE(s.Screen().GetSceneObject().ActiveSelf());
    EXPECT_TRUE(NextChoiceTakesATouch(s));
}

TEST(StorySelect, WithNothingToPickTheTimeOutLeavesTheChoiceOpen)
{
    SelectGame s;
    // Both rows are hidden and neither is a time-out row, so the countdown finds nothing it may
    // take.
    s.UseRows({ Row(1, 10300, 1, false, 0), Row(2, 10400, 1, false, 0) });
    ASSERT_TRUE(s.OpenChoice());
    // Well past the 1 s timer, so what follows is the state after the countdown ended, not before.
    s.Wait(3);
    EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty());
    EXPECT_TRUE(s.Screen().GetSceneObject().ActiveSelf());
    float const gauge = GaugeFill(s.Screen()).SizeDelta().x;
    s.Wait(1);
    EXPECT_FLOAT_EQ(GaugeFill(s.Screen()).SizeDelta().x, gauge) << "the countdown is over";
    EXPECT_TRUE(s.g().Director().IsPlay());
}

TEST(StorySelect, ASecondTouchDuringTheHighlightIsIgnored)
{
    SelectGame s;
    // The second row is the time-out row as well, so a countdown or touch getting through during
    // the highlight would lead to 10400 instead of 10300.
    s.UseRows({ Row(1, 10300, 5), Row(2, 10400, 5, true) });
    ASSERT_TRUE(s.OpenChoice());
    UIStorySelectSlot& first = s.Slot(0);
    s.Tap(first);
    EXPECT_FLOAT_EQ(HoverAlpha(first), 1);
    s.Tap(s.Slot(1));
    // Once through the pointer and once directly, so the second touch is refused by the button
    // itself and not just by the input in front of it.
    s.Slot(1).OnTouch();
    EXPECT_EQ(s.g().Logged("Event SELECT_CHOICE"), (std::vector<std::string> { "Event SELECT_CHOICE" }));
    ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == 10300; }));
    // The reference still holds here because a pooled button is kept for reuse, not destroyed.
    EXPECT_FLOAT_EQ(HoverAlpha(first), 0) << "a button goes back to the pool unlit";
    EXPECT_TRUE(s.g().Story().IsEmptyIndividualSeqQueue()) << "one node was queued and played";
}

TEST(StorySelect, LeavingDuringTheHighlightEndsThePick)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300), Row(2, 10400) });
    ASSERT_TRUE(s.OpenChoice());
    UIStorySelectSlot& first = s.Slot(0);
    s.Tap(first);
    ASSERT_FLOAT_EQ(HoverAlpha(first), 1) << "the pick's highlight runs";
    // Leaves the story while the highlight is still running, the moment at which a pick is logged
    // but not yet carried out.
    s.Screen().OnEscapeEvent();
    EXPECT_FALSE(s.g().Director().IsPlay());
    EXPECT_EQ(s.g().continuations, 1);
    EXPECT_FLOAT_EQ(HoverAlpha(first), 0);
    // Gives the interrupted highlight time to finish, in case it was still running, before the
    // record is checked.
    s.Wait(1);
    EXPECT_EQ(s.g().Current(), 10200) << "the pick never finishes after the story was left";
    EXPECT_EQ(s.g().Record(10200).CLEAR_DT, 0);
    EXPECT_EQ(s.g().continuations, 1);

    // The next choice starts clean.
    s.g().Services().ClearLog();
    ASSERT_TRUE(s.OpenChoice());
    int const next = 10400; // the second row's
    s.Tap(s.Slot(1));
    // The log was cleared after the first pick, so this single entry belongs to the new one.
    EXPECT_EQ(s.g().Logged("Event SELECT_CHOICE"), (std::vector<std::string> { "Event SELECT_CHOICE" }));
    ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == next; })) << "the second row was taken";
}

TEST(StorySelect, AChoiceLeadingNowhereEndsTheEpisode)
{
    struct Case {
        char const* name;
        std::vector<SelectData> rows;
    };
    for (Case const& c : { Case { "a next node missing from the chapter", { Row(1, 10999), Row(2, 10400) } },
             Case { "a group without rows", {} } }) {
        SCOPED_TRACE(c.name);
        SelectGame s;
        s.UseRows(c.rows);
        // Played by hand and not through OpenChoice, which waits for buttons and would fail for
        // the group without rows.
        s.g().Play(10000);
        ASSERT_TRUE(s.g().Watch());
        ASSERT_TRUE(s.g().Watch());
        if (!c.rows.empty()) {
            ASSERT_TRUE(s.g().game.StepUntil([] { return SelectGame::IsOpen(); }));
            // The button of a row whose target is missing can still be touched; the lack shows
            // only when the pick goes on.
            s.Tap(s.Slot(0));
        }
        // With a missing node the episode ends after the touch; with no rows it ends without any
        // input.
        ASSERT_TRUE(s.g().game.StepUntil([&] { return !s.g().Director().IsPlay(); }));
        EXPECT_EQ(s.g().continuations, 1);
        EXPECT_EQ(s.g().Current(), 10200);
        EXPECT_EQ(s.g().Record(10200).CLEAR_DT, 0) << "no clear towards a node that is not there";
        EXPECT_FALSE(s.Screen().GetSceneObject().ActiveSelf());
    }
}

TEST(StorySelect, AMarkedRowShowsItsMarkerAndGoesOnAtOnce)
{
    SelectGame s;
    SelectData marked = Row(1, 10300);
    marked.AD_TYPE = true;
    s.UseRows({ marked, Row(2, 10400) });
    ASSERT_TRUE(s.OpenChoice());
    EXPECT_TRUE(AdsMarked(s.Slot(0)));
    EXPECT_FALSE(AdsMarked(s.Slot(1)));
    s.Tap(s.Slot(0));
    ASSERT_TRUE(s.g().game.StepUntil([&] { return s.g().Current() == 10300; }));
    // The services' log is compared line by line with the exact word, so the marker on the button
    // must not have caused that call.
    for (auto const& line : s.g().Services().Log())
        EXPECT_NE(line, "Interstitial");
}

TEST(StorySelect, EachButtonsHoverParticlesStartOffAndFollowTheEmissionSwitch)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300), Row(2, 10400) });
    ASSERT_TRUE(s.OpenChoice());
    UIStorySelectSlot& slot = s.Slot(0);
    auto* particles = testing_support::ScreenProbe(slot).Get<engine::ParticleSystem>("HoverParticle");
    ASSERT_NE(particles, nullptr);
    EXPECT_FALSE(particles->IsAlive()) << "a new group's buttons throw nothing";

    // The switch is set directly, without a pointer over the button. The rows have no timer, so
    // the waits below cannot end the choice.
    slot.SetParticleEmission(true);
    s.Wait(0.5f);
    EXPECT_TRUE(particles->IsEmitting());
    EXPECT_FALSE(particles->Particles().empty());
    slot.SetParticleEmission(false);
    // Switching off stops new particles at once, but those in the air remain; that is why IsAlive
    // is checked only a second later.
    EXPECT_FALSE(particles->IsEmitting());
    s.Wait(1.0f);
    EXPECT_FALSE(particles->IsAlive()) << "the last ones live out their life";

    // A pooled button shown again for the next group starts switched off.
    slot.SetParticleEmission(true);
    // The same button is filled again while its particles are on, as happens when the pool hands
    // it out for another group.
    slot.UpdateUI(Row(3, 10300), [] { });
    EXPECT_FALSE(particles->IsEmitting());
}

TEST(StorySelect, ButtonsShareOneWidthByCountAndOneHeightByTheLongestLabel)
{
    testing_support::GameHarness game;
    // This test runs the screen without playing a story, so it has to wait for the manager and its
    // screen to exist first.
    ASSERT_TRUE(game.StepUntil([] { return StoryManager::HasInstance() && StoryManager::Instance().GetStoryObject<UIStorySelect>(); }));
    UIStorySelect& screen = *StoryManager::Instance().GetStoryObject<UIStorySelect>();
    // The tables are loaded before the first case so that InstallRows only has to replace the
    // choice rows.
    TableManager::Instance().LoadDefaultBundles();
    struct Case {
        int count;
        char const* lastLabel;
        float width;
        float height;
    };
    // This text fits the low button at width 560 but needs the high one at 290; the longer text
    // needs the high one even at 560. Height therefore depends on both the label and the number of
    // rows.
    char const* const medium = "Ask at the archive desk";
    char const* const longer = "Follow the sound of the piano down the long corridor to the music room";
    // Widths and heights of the button template: 560 up to four, 340 for five, 290 from six; 120 or 170 high.
    // The cases run in turn on the same pooled buttons, so each group is measured after a group of another size.
    for (Case const c : { Case { 4, nullptr, 560, 120 }, Case { 5, nullptr, 340, 120 }, Case { 6, longer, 290, 170 },
             Case { 7, nullptr, 290, 120 }, Case { 2, medium, 560, 120 }, Case { 6, medium, 290, 170 }, Case { 2, longer, 560, 170 } }) {
        SCOPED_TRACE(testing::Message() << c.count << " rows, last label " << (c.lastLabel ? c.lastLabel : "short"));
        std::vector<SelectData> rows;
        for (int i = 0; i < c.count; ++i)
            rows.push_back(Row(i + 1, 10300));
        // Gives up the previous group's buttons before the next rows are shown, so the count below
        // is the new group's alone.
        screen.Reset();
        InstallRows(rows);

        screen.PlaySelect(10200);
        ASSERT_EQ(Buttons(screen).size(), static_cast<std::size_t>(c.count));
        // The labels are all made short first, so only the last one can raise the height; the
        // check that each button has it then proves the height is shared.
        for (auto const& slot : Buttons(screen))
            testing_support::ScreenProbe(*slot).Get<engine::Label>("Label")->SetText("Go");
        if (c.lastLabel)
            testing_support::ScreenProbe(*Buttons(screen).back()).Get<engine::Label>("Label")->SetText(c.lastLabel);
        // The buttons are measured in this frame's layout pass, after the labels were changed.
        game.Step();
        for (auto const& slot : Buttons(screen)) {
            EXPECT_FLOAT_EQ(ButtonRect(*slot).SizeDelta().x, c.width);
            EXPECT_FLOAT_EQ(ButtonRect(*slot).SizeDelta().y, c.height);
        }
    }
}

TEST(StorySelect, ALanguageChangeRewritesTheLabelsButKeepsTheLayout)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300, 0, false, 301001), Row(2, 10400, 0, false, 301002) });
    ASSERT_TRUE(s.OpenChoice());
    s.g().game.Step();
    auto const size = ButtonRect(s.Slot(0)).SizeDelta();
    // Wrong texts and a wrong size are put in on purpose: the texts have to be replaced by the
    // language change, the size has to survive it.
    for (std::size_t n : { 0u, 1u })
        testing_support::ScreenProbe(s.Slot(n)).Get<engine::Label>("Label")->SetText("old");
    ButtonRect(s.Slot(0)).SetSizeDelta({ 100, 50 });
    s.Screen().UpdateLanguage();
    EXPECT_EQ(testing_support::ScreenProbe(s.Slot(0)).Text("Label"), Varnock::TextManager::Instance().GetBundleText(301001));
    EXPECT_EQ(testing_support::ScreenProbe(s.Slot(1)).Text("Label"), Varnock::TextManager::Instance().GetBundleText(301002));
    s.g().game.Step(2);
    EXPECT_EQ(ButtonRect(s.Slot(0)).SizeDelta(), (engine::Vec2 { 100, 50 })) << "the layout is not redone";
    // Makes sure the layout had chosen another size; if it were 100 by 50 anyway, the check before
    // would prove nothing.
    EXPECT_NE(size, (engine::Vec2 { 100, 50 }));
}

TEST(StorySelect, TheNextClipsStartStopsAStaleCountdown)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300, 3), Row(2, 10400, 3, true) });
    ASSERT_TRUE(s.OpenChoice());
    float const start = GaugeFill(s.Screen()).SizeDelta().x;
    s.Wait(1);
    ASSERT_LT(GaugeFill(s.Screen()).SizeDelta().x, start) << "the countdown runs";
    // Calls the handler as the start of a clip would, with no pick made, so the countdown is still
    // running when it arrives.
    s.Screen().OnPreStartHandler(*s.g().Scripted());
    EXPECT_NEAR(GaugeFill(s.Screen()).SizeDelta().x, 1200, 0.5f) << "the gauge is back to its begin size";
    // Only 2 s were left of the 3, so 4 s would have let a surviving countdown end and pick the
    // second row.
    s.Wait(4);
    EXPECT_NEAR(GaugeFill(s.Screen()).SizeDelta().x, 1200, 0.5f) << "and stays there: the countdown stopped";
    EXPECT_TRUE(s.g().Logged("Event SELECT_CHOICE").empty());
}

TEST(StorySelect, ARestartDuringTheHighlightLeavesNoButtonBehind)
{
    SelectGame s;
    s.UseRows({ Row(1, 10300), Row(2, 10400) });
    ASSERT_TRUE(s.OpenChoice());
    s.Tap(s.Slot(0));
    ASSERT_FLOAT_EQ(HoverAlpha(s.Slot(0)), 1) << "the pick's highlight runs";
    // A reference that turns false once its button is destroyed, so it can be asked after the old
    // screen is gone.
    engine::Ref<UIStorySelectSlot> const button(&s.Slot(0));
    // A restart loads what is on the disk: the saves above reach it first, however slow the disk.
    ASSERT_TRUE(DataManager::Instance().WaitForSaves(std::chrono::seconds(30)));
    s.g().game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>()->ReStart();
    // HasInstance is asked first because the manager may be absent while the game starts again.
    ASSERT_TRUE(s.g().game.StepUntil([] { return StoryManager::HasInstance() && StoryManager::Instance().GetStoryObject<UIStorySelect>(); }));
    s.g().game.Step(2);
    EXPECT_FALSE(button) << "the old screen's buttons went with it";
    EXPECT_FALSE(s.Screen().GetSceneObject().ActiveSelf());
    EXPECT_EQ(s.IdleSlots(), static_cast<std::size_t>(UIStorySelect::kSLOT_POOL_COUNT)) << "the new screen pooled its own";
    for (auto const& problem : s.g().game.Problems())
        EXPECT_EQ(problem.find("Select"), std::string::npos) << problem;
    // The flag belongs to the class, not to one button, so destroying the buttons does not clear
    // it by itself.
    EXPECT_FALSE(UIStorySelectSlot::IsSelected()) << "the pick cut short by the restart holds nothing";
}

TEST(StorySelect, TheOpenChoiceIsDrawnOverTheClip)
{
    SelectGame s(true);
    ASSERT_TRUE(s.OpenChoice());
    s.Wait(1);
    // The clip is held still and two frames are stepped, so the picture does not depend on how far
    // decoding has come.
    s.g().Video().Pause();
    s.g().game.Step(2);
    auto const frame = testing_support::RenderFrame(s.g().game);
    ASSERT_TRUE(frame->IsReady());
    // The picture is written only when the variable names a folder; the checks below run either
    // way.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-select.png");

    // Each button stands where its rectangle says, its white label on a darker face.
    for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        auto const corners = testing_support::ScreenProbe(s.Slot(n)).Get<engine::RectTransform>("Label")->GetWorldCorners();
        int bright = 0;
        int samples = 0;
        for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); y += 2)
            for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); x += 2) {
                engine::Color const c = frame->PixelAt(x, y);
                // The three channels add up to 3 at pure white, so more than 2.7 means an average
                // above 0.9: the letters, not the face.
                bright += (c.r + c.g + c.b) > 2.7f;
                ++samples;
            }
        // More than 1 % bright shows that there is text, less than half shows that the label area
        // is not simply white.
        EXPECT_GT(bright, samples / 100) << "label text";
        EXPECT_LT(bright, samples / 2) << "on the button's face";
    }
    // The gauge runs above them, brighter than the shade behind it.
    auto const gauge = GaugeFill(s.Screen()).GetWorldCorners();
    // 20 pixels in from the left end of the fill and half way up. The fill has lost only about a
    // tenth of its width by now, so the point lies well inside it.
    engine::Color const c = frame->PixelAt(static_cast<int>(gauge[0].x + 20), static_cast<int>((gauge[0].y + gauge[2].y) / 2));
    EXPECT_GT(c.r + c.g + c.b, 2.0f);
}

}

namespace {

TEST(StorySelect, ThePauseMenuHoldsTheCountdownAndTheHomeButtonOpensIt)
{
    SelectGame s;
    ASSERT_TRUE(s.OpenChoice());
    auto& fill = GaugeFill(s.Screen());
    auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(menu, nullptr);

    s.Screen().OnTouchHomeButton();
    s.g().game.Step();
    ASSERT_TRUE(menu->GetSceneObject().ActiveSelf()) << "the home button opens the pause menu";
    // Read after the menu has opened, so frames spent on opening it do not count against the hold.
    float const held = fill.SizeDelta().x;
    s.Wait(1);
    // At 1200 over 10 s a running countdown would take 120 in this second, far beyond the
    // tolerance of 0.5.
    EXPECT_NEAR(fill.SizeDelta().x, held, 0.5f) << "the countdown stands still while the game is paused";

    menu->EscapeHotKeyAction();
    // The countdown is measured again only after the menu has gone, since closing may take several
    // frames.
    ASSERT_TRUE(s.g().game.StepUntil([menu] { return !menu->GetSceneObject().ActiveSelf(); }));
    s.Wait(1);
    // About 120 are expected in one second; the check asks for just 10, so the exact frame of
    // resuming does not matter.
    EXPECT_LT(fill.SizeDelta().x, held - 10) << "and runs on once the menu has closed";
    EXPECT_TRUE(SelectGame::IsOpen());
}

}
