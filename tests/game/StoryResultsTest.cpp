#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStorySettlementCharacterSlot.h"
#include "game/ui/story/UIStorySettlementPopup.h"

#include "framework/ui/GaugeBehaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/tween/Tweens.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace story_testing;

// Chapter 1 played the choice-A way: Haneul 5, Seoyun 2, Ijun 2, Taeo 1 (10 in all; chapter 2 asks for 4).
std::vector<int> const kChapterOneRoute { 10000, 10100, 10200, 10300, 10500, 10600, 10700 };

UIStorySettlementPopup* Results()
{
    return UIInstanceManager::Instance().GetObject<UIStorySettlementPopup>();
}

// The maximum a gauge shows beside its count.
int GaugeMax(Varnock::GaugeBehaviour const* gauge) { return gauge ? std::stoi(testing_support::ScreenProbe(*gauge).Text("Max")) : -1; }

Varnock::GaugeBehaviour* MainGauge(UIStorySettlementPopup const& results)
{
    return testing_support::ScreenProbe(results).Get<Varnock::GaugeBehaviour>("Panel/MainGauge");
}

int MainCount(UIStorySettlementPopup const& results)
{
    Varnock::GaugeBehaviour const* gauge = MainGauge(results);
    return gauge ? gauge->CurrentCount() : -1;
}

// The characters' rows, in the grid's order.
std::vector<UIStorySettlementCharacterSlot*> Rows(UIStorySettlementPopup const& results)
{
    return testing_support::ScreenProbe(results).Children<UIStorySettlementCharacterSlot>("Panel/Grid");
}

// A character's row's gauge.
Varnock::GaugeBehaviour* RowGauge(UIStorySettlementCharacterSlot const& slot)
{
    return testing_support::ScreenProbe(slot).Get<Varnock::GaugeBehaviour>("Gauge");
}

int RowCount(UIStorySettlementCharacterSlot const& slot)
{
    Varnock::GaugeBehaviour const* gauge = RowGauge(slot);
    return gauge ? gauge->CurrentCount() : -1;
}

// Where the next chapter's requirement stands along the main gauge, 0 to 1.
float MarkerRate(UIStorySettlementPopup const& results)
{
    testing_support::ScreenProbe const probe(results);
    auto* point = probe.Get<engine::RectTransform>("Panel/MainGauge/Point");
    auto* gauge = probe.Get<engine::RectTransform>("Panel/MainGauge");
    return point && gauge ? point->AnchoredPosition().x / gauge->GetRect().width : -1;
}

// The gauges are done when the popup asks for the achievements they decide.
std::size_t AchievementChecks(StoryGame const& game) { return game.Logged("Achievements").size(); }

bool FinishGaugesIn(StoryGame& game)
{
    std::size_t const before = AchievementChecks(game);
    return game.game.StepFrames([&] { return AchievementChecks(game) > before; }, 2400);
}

// The rows' rise and fall effects, in the order they sounded.
std::vector<std::string> FavorSounds(StoryGame& game)
{
    std::vector<std::string> sounds;
    for (auto const& play : dynamic_cast<engine::NullAudioDevice&>(game.game.Runtime().Audio().Device()).Plays()) {
        std::string const name = std::filesystem::path(play.clip).stem().string();
        if (name == "UP" || name == "DOWN")
            sounds.push_back(name);
    }
    return sounds;
}

// The chapter's last episodes of the demo story, played headless with their packed clips, up to the results.
UIStorySettlementPopup* OpenResultsIn(StoryGame& game, std::vector<int> const& route)
{
    game.Explore(route);
    game.Play(route.back());
    EXPECT_TRUE(game.Watch());
    EXPECT_TRUE(game.Watch());
    // The clips' own favor toasts sounded before; from here on the sounds are the results'.
    dynamic_cast<engine::NullAudioDevice&>(game.game.Runtime().Audio().Device()).ClearPlays();
    return Results();
}

class StoryResults : public ::testing::Test {
protected:
    StoryGame g;

    // Steps frame by frame (the gauges run on game time, not on real time) until the condition holds.
    bool StepFrames(std::function<bool()> const& condition, int frames = 2400) { return g.game.StepFrames(condition, frames); }

    // Plays the route's last episode and the chapter's last one after it, up to the results.
    UIStorySettlementPopup* OpenResults(std::vector<int> const& route)
    {
        return OpenResultsIn(g, route);
    }

    bool FinishGauges() { return FinishGaugesIn(g); }
};

TEST_F(StoryResults, TheGaugesRunFromTheFavorBeforeTheChapterToTheTotal)
{
    UIStorySettlementPopup* results = OpenResults(kChapterOneRoute);
    ASSERT_NE(results, nullptr) << "the chapter's last clip ends in its results";
    EXPECT_TRUE(g.Director().IsPlay()) << "the story waits for the player's answer";
    EXPECT_EQ(g.Logged("Event CHAPTER_"), (std::vector<std::string> { "Event CHAPTER_1_CLEAR" })) << "the row's LOG_NAME as it stands";

    // One row per character of the chapter row, in its order, each with the chapter's maximum.
    auto const slots = Rows(*results);
    ASSERT_EQ(slots.size(), 5u);
    std::vector<int> codes;
    for (auto* slot : slots)
        codes.push_back(slot->CharCode());
    EXPECT_EQ(codes, (std::vector<int> { 2, 3, 4, 5, 6 }));
    EXPECT_EQ(GaugeMax(RowGauge(*slots[0])), 5);
    EXPECT_EQ(RowCount(*slots[0]), 0) << "chapter 1 starts from nothing";
    EXPECT_EQ(GaugeMax(MainGauge(*results)), 19) << "no MAX_AFFECTION: the sum of the characters' maxima";

    // The marker of chapter 2's requirement stands at 4 of 19 along the main gauge.
    EXPECT_NEAR(MarkerRate(*results), 4.f / 19.f, 0.0001f);

    EXPECT_TRUE(g.Logged("Achievements").empty()) << "the achievements wait for the main gauge";
    ASSERT_TRUE(FinishGauges());
    std::vector<int> shown;
    for (auto* slot : Rows(*results))
        shown.push_back(RowCount(*slot));
    EXPECT_EQ(shown, (std::vector<int> { 5, 2, 2, 0, 1 }));
    EXPECT_EQ(FavorSounds(g), (std::vector<std::string>(4, "UP"))) << "four rows rose; Mirae earned nothing on this route";
    EXPECT_EQ(MainCount(*results), 10);
    EXPECT_EQ(g.Logged("Achievements"), (std::vector<std::string> { "Achievements 1,2,3,5,6" }));
}

TEST_F(StoryResults, AChapterThatCostFavorShowsTheFall)
{
    // Chapter 2's second choice (20400) costs Taeo his one point from chapter 1.
    std::vector<int> route = kChapterOneRoute;
    route.insert(route.end(), { 10900, 20000, 20100, 20200, 20400, 20500, 20600 });
    UIStorySettlementPopup* results = OpenResults(route);
    ASSERT_NE(results, nullptr);
    auto const slots = Rows(*results);
    ASSERT_EQ(slots.size(), 5u);
    ASSERT_EQ(slots[4]->CharCode(), 6);
    EXPECT_EQ(RowCount(*slots[4]), 1) << "Taeo's row starts where chapter 1 left him";
    EXPECT_EQ(MainCount(*results), 10) << "the main gauge starts at chapter 1's total";

    std::vector<int> before;
    for (auto* slot : slots)
        before.push_back(RowCount(*slot));
    ASSERT_TRUE(FinishGauges());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (RowCount(*slots[i]) != before[i])
            expected.push_back(RowCount(*slots[i]) > before[i] ? "UP" : "DOWN");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back(), "DOWN") << "Taeo's row, the last, falls";
    EXPECT_EQ(RowCount(*slots[4]), 0);
    EXPECT_EQ(RowCount(*slots[1]), before[1] + 2) << "Seoyun gained 2";
    EXPECT_EQ(FavorSounds(g), expected) << "each row that moved sounded its direction, in the rows' order";
    EXPECT_EQ(MainCount(*results), 15);
}

TEST_F(StoryResults, NoGaugeShowsMoreThanItsMaximum)
{
    // Seoyun's way through chapters 1 and 2: the route's whole favor, 6, against chapter 2's row.
    UIStorySettlementPopup* results = OpenResults({ 10000, 10100, 10200, 10400, 10500, 10600, 10700, 10900, 20000, 20100, 20200, 20400, 20500, 20600 });
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(FinishGauges());
    for (auto* slot : Rows(*results)) {
        SCOPED_TRACE(slot->CharCode());
        EXPECT_LE(RowCount(*slot), GaugeMax(RowGauge(*slot)));
    }
    EXPECT_EQ(RowCount(*Rows(*results)[1]), 6);
    EXPECT_LE(MainCount(*results), GaugeMax(MainGauge(*results)));
}

TEST_F(StoryResults, ButtonsDuringTheRowsOnlyHurryTheCurrentRow)
{
    UIStorySettlementPopup* results = OpenResults(kChapterOneRoute);
    ASSERT_NE(results, nullptr);
    auto const slots = Rows(*results);
    // Into the first row's turn: it sounds its rise before its gauge runs.
    ASSERT_TRUE(StepFrames([&] { return FavorSounds(g).size() == 1; }));
    int const route = static_cast<int>(g.Route().size());

    results->OnTouchConfirm();
    EXPECT_EQ(RowCount(*slots[0]), 5) << "the first row is done at once";
    EXPECT_EQ(RowCount(*slots[1]), 0) << "the second row has only begun";
    EXPECT_EQ(Results(), results);
    results->OnTouchBack();
    EXPECT_EQ(RowCount(*slots[1]), 2);
    EXPECT_EQ(RowCount(*slots[2]), 0);
    EXPECT_EQ(Results(), results);

    // With the template's back-key setting, the key hurries the rows too; it never opens the pause menu here.
    g.game.PressBack();
    g.game.Step();
    EXPECT_EQ(RowCount(*slots[2]), 2);
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(static_cast<int>(g.Route().size()), route) << "nothing was recorded or left";
    EXPECT_FALSE(g.Data().IsPossibleChapter(2));

    // The main gauge cannot be cut short: the production runs until it ends.
    ASSERT_TRUE(StepFrames([&] { return RowCount(*slots[4]) == 1; }));
    ASSERT_TRUE(StepFrames([&] { return MainCount(*results) > 0; }));
    results->OnTouchConfirm();
    EXPECT_LT(MainCount(*results), 10);
    EXPECT_EQ(AchievementChecks(g), 0u) << "the gauges are not done";
    EXPECT_EQ(static_cast<int>(g.Route().size()), route) << "the touch did not continue";
    ASSERT_TRUE(FinishGauges());
    EXPECT_EQ(MainCount(*results), 10);
    EXPECT_NE(Results(), nullptr) << "still open: the touch only hurried";
}

TEST_F(StoryResults, ContinuePlaysTheNextChapterAndClosesOnItsFirstClip)
{
    UIStorySettlementPopup* results = OpenResults(kChapterOneRoute);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(FinishGauges());
    g.Services().ClearLog();

    results->OnTouchConfirm();
    EXPECT_TRUE(g.Data().IsPossibleChapter(2));
    EXPECT_EQ(g.Record(10900).NEXT_INDEX, (std::vector<int> { 20000 }));
    EXPECT_NE(g.Record(10900).CLEAR_DT, 0);
    EXPECT_EQ(g.Current(), 20000);
    EXPECT_EQ(g.Route().back(), 20000);
    results->OnTouchConfirm();
    EXPECT_EQ(g.Route().back(), 20000) << "a second touch does not enter again";
    EXPECT_EQ(Results(), results) << "the results stay while the next clip loads";

    // The first clip's start closes the results; the story plays on into chapter 2. The clip is decoded
    // on its own thread, so this waits with moments for it, not for a number of frames.
    ASSERT_TRUE(g.game.StepUntil([] { return Results() == nullptr; }));
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.Logged("Event EPISODE_START"), (std::vector<std::string> { "Event EPISODE_START 20000" }));
    EXPECT_EQ(g.continuations, 0);
    ASSERT_TRUE(g.SkipToTheEnd()) << "the clip that closed the results has started";
    EXPECT_EQ(g.Current(), 20100) << "later clips run without the results";
}

TEST(StoryResultsBack, BackRecordsTheClearAndTheUnlockWhenReached)
{
    struct Case {
        char const* name;
        std::vector<int> route;
        bool unlocks;
    };
    for (Case const& c : { Case { "requirement met", kChapterOneRoute, true }, Case { "requirement missed", { 10700 }, false } }) {
        SCOPED_TRACE(c.name);
        StoryGame game;
        UIStorySettlementPopup* results = OpenResultsIn(game, c.route);
        ASSERT_NE(results, nullptr);
        ASSERT_TRUE(FinishGaugesIn(game));

        if (!c.unlocks) {
            results->OnTouchConfirm();
            EXPECT_EQ(game.Current(), 10900) << "continue does nothing below the requirement";
            EXPECT_EQ(Results(), results);
        }
        results->OnTouchBack();
        EXPECT_FALSE(game.Director().IsPlay());
        EXPECT_EQ(game.continuations, 1);
        EXPECT_NE(game.Record(10900).CLEAR_DT, 0);
        EXPECT_EQ(game.Data().IsPossibleChapter(2), c.unlocks);
        EXPECT_EQ(game.Current(), c.unlocks ? 20000 : 10900);
        EXPECT_EQ(game.Record(10900).NEXT_INDEX, c.unlocks ? std::vector<int> { 20000 } : std::vector<int> {});
        game.game.Step();
        EXPECT_EQ(Results(), nullptr);
    }
}

TEST_F(StoryResults, ARouteExactlyAtTheRequirementMayContinue)
{
    // Chapter 3 asks for 8: a save whose route earned 5 and then the 3 of chapter 2's last choice.
    UIStorySettlementPopup* results = OpenResults({ 10000, 10400, 20600 });
    ASSERT_NE(results, nullptr);
    int const max = GaugeMax(MainGauge(*results));
    EXPECT_NEAR(MarkerRate(*results), 8.f / static_cast<float>(max), 0.0001f);
    ASSERT_TRUE(FinishGauges());
    EXPECT_EQ(MainCount(*results), 8) << "the total reaches the marker";
    results->OnTouchConfirm();
    EXPECT_TRUE(g.Data().IsPossibleChapter(3));
    EXPECT_EQ(g.Current(), 30000);
}

TEST_F(StoryResults, TheBackKeyAfterTheGaugesIsTheBackButton)
{
    UIStorySettlementPopup* results = OpenResults(kChapterOneRoute);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(FinishGauges());
    g.game.PressBack();
    g.game.Step(2);
    EXPECT_EQ(Results(), nullptr);
    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_EQ(g.Current(), 20000);
    EXPECT_FALSE(UIInstanceManager::Instance().IsActive<UIStoryMenuPopup>()) << "the key did not reach the pause menu";
}

TEST_F(StoryResults, ScreenshotOfTheResults)
{
    UIStorySettlementPopup* results = OpenResults(kChapterOneRoute);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(FinishGauges());
    g.game.Step(10);
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-results.png");

    // The cards' pink favor bars and the main gauge's bar, filled to 10 of 19 from the left.
    auto const isFill = [](engine::Color c) {
        return std::abs(c.r - 0xE8 / 255.f) < 0.05f && std::abs(c.g - 0x50 / 255.f) < 0.05f && std::abs(c.b - 0x7F / 255.f) < 0.05f;
    };
    engine::RectTransform const* main = testing_support::ScreenProbe(*results).Get<engine::RectTransform>("Panel/MainGauge");
    ASSERT_NE(main, nullptr);
    engine::Vec2 const centre = main->WorldPosition();
    int const y = static_cast<int>(centre.y);
    int const left = static_cast<int>(centre.x - 550);
    EXPECT_TRUE(isFill(frame->PixelAt(left + 20, y))) << "the main bar is filled at its start";
    EXPECT_TRUE(isFill(frame->PixelAt(left + 520, y))) << "10 of 19 reaches past 45 %";
    EXPECT_FALSE(isFill(frame->PixelAt(left + 640, y))) << "and stops before 58 %";
    int cardFill = 0;
    for (int x = 200; x < 1720; x += 2)
        for (int yy = 0; yy < 1080; yy += 2)
            cardFill += isFill(frame->PixelAt(x, yy)) ? 1 : 0;
    EXPECT_GT(cardFill, 2000) << "the rows' bars";
}

TEST_F(StoryResults, AfterTheLastChapterNothingButTheClearIsRecorded)
{
    // The demo's last chapter row (9) has none after it: no requirement, and no first episode to move to.
    g.Explore({ 10000, 10100 });
    g.Story().SetStoryData(StoryNodes::Get(10100), 9);
    UIInstanceManager::Instance().Create<UIStorySettlementPopup>(Constants::kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP,
        [](UIStorySettlementPopup* popup) { popup->UpdateUI(TableManager::Instance().GetChapterSeqData(9)); }, nullptr);
    UIStorySettlementPopup* results = Results();
    ASSERT_NE(results, nullptr);
    EXPECT_FLOAT_EQ(MarkerRate(*results), 0) << "no requirement: the marker at the gauge's start";
    ASSERT_TRUE(FinishGauges());

    std::vector<int> const route = g.Route();
    results->OnTouchConfirm();
    EXPECT_EQ(g.Route(), route) << "continue has nowhere to go";
    EXPECT_EQ(Results(), results);
    results->OnTouchBack();
    EXPECT_FALSE(g.Data().IsPossibleChapter(10));
    EXPECT_EQ(g.Route(), route) << "no episode 0 joins the route";
    EXPECT_EQ(g.Current(), 10100);
    EXPECT_NE(g.Record(10100).CLEAR_DT, 0);
}

TEST(StoryResultsMarker, TheRequirementMarkerStaysOnTheGauge)
{
    struct Case {
        int limit;
        int max;
        float rate;
    };
    for (Case const c : { Case { 4, 19, 4.f / 19.f }, Case { 25, 19, 1 }, Case { 0, 19, 0 }, Case { 4, 0, 1 }, Case { 0, 0, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.limit << " of " << c.max);
        float const rate = UIStorySettlementPopup::GetLimitRate(c.limit, c.max);
        EXPECT_FALSE(std::isnan(rate));
        EXPECT_FLOAT_EQ(rate, c.rate);
    }
}

TEST(StoryResultsMarker, AffectionSumsAndLookups)
{
    std::vector<RewardData> list(3);
    list[0].CHAR_CODE = 2;
    list[0].QTY = 4;
    list[1].CHAR_CODE = 6;
    list[1].QTY = 1;
    list[2].CHAR_CODE = 2;
    list[2].QTY = 9;
    EXPECT_EQ(UIStorySettlementPopup::GetTotalAffection(list), 14);
    EXPECT_EQ(UIStorySettlementPopup::GetCharacterAffection(list, 2), 4) << "the first entry of the character";
    EXPECT_EQ(UIStorySettlementPopup::GetCharacterAffection(list, 5), 0);
    EXPECT_EQ(UIStorySettlementPopup::GetTotalAffection({}), 0);
}

}
