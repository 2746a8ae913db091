/*
 * Checks the debug panel that lies over a playing episode: how it formats time and type labels,
 * what it shows for an episode or a choice, and when it listens to the video player. With the
 * developer switch on, a prepared clip fills the info, favor and choice lines, and the player's
 * time event keeps the clock running. Leaving the episode must hide the panel and remove its
 * handlers, whatever the switch says by then. The static helpers look the panel up through the
 * director, so they need a living StoryGame.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/constants/DeveloperMode.h"
#include "game/constants/SharedEnums.h"
#include "game/ui/story/UIStoryDebug.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/text/TextManager.h"

#include "engine/ui/Label.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace story_testing;

TEST(StoryDebugText, TimeReadsTwoDigitMinutesAndSecondsThenTenths)
{
    struct Case {
        float seconds;
        char const* text;
    };
    // Tenths are cut, not rounded: 83.45 is 1 minute, 23 seconds and 4 tenths, and 59.99 stays
    // below the minute. Whole hours drop out, so 3661.2 seconds, 61 minutes and 1.2 seconds, reads
    // 01:01:2. Negative time counts as zero.
    for (Case const& c : std::vector<Case> {
             { 0.f, "00:00:0" },
             { 83.45f, "01:23:4" },
             { 59.99f, "00:59:9" },
             { 600.f, "10:00:0" },
             { 3661.2f, "01:01:2" },
             { -2.f, "00:00:0" },
         })
        EXPECT_EQ(UIStoryDebug::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(StoryDebugText, EveryEpisodeTypeHasItsLabel)
{
    struct Case {
        int type;
        char const* label;
    };
    // Types 3, 4, 5 and 9 have labels of their own. Everything else takes the default label,
    // including 0 and the unknown 42, which is why the function is given a plain number.
    for (Case const& c : std::vector<Case> {
             { 1, "기본 영상" }, { 2, "기본 영상" }, { 3, "선택지" }, { 4, "탐색" }, { 5, "채팅" }, { 6, "기본 영상" },
             { 7, "기본 영상" }, { 8, "기본 영상" }, { 9, "엔딩 영상" }, { 0, "기본 영상" }, { 42, "기본 영상" },
         })
        EXPECT_EQ(UIStoryDebug::GetTypeName(c.type), c.label) << c.type;
}

class DebugPanel : public ::testing::Test {
protected:
    // The packed clips, so that the panel is seen over a real picture.
    StoryGame g;

    void SetUp() override
    {
        // Set before the texts are loaded; the favor lines below are expected with English names.
        Varnock::LocalizationSettings::Instance().SetLanguage("English");
        ASSERT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
        // The helpers dereference Panel() without a check, so a missing panel has to stop the test
        // here.
        ASSERT_NE(Panel(), nullptr) << "the director made the debug panel";
    }

    static UIStoryDebug* Panel() { return StoryGame::Director().GetStoryObject<UIStoryDebug>(); }
    static bool Visible() { return Panel()->GetSceneObject().ActiveSelf(); }
    static testing_support::ScreenProbe Probe() { return testing_support::ScreenProbe(*Panel()); }
    static std::string Info() { return Probe().Text("Panel/Info"); }
    static std::string Favor() { return Probe().Text("Panel/Favor"); }
    static std::string Time() { return Probe().Text("Panel/Time"); }
    static void SetSwitch(bool on)
    {
        if (on)
            DeveloperMode::Instance()->AddDevelopMode(DeveloperModeFlags::ShowStoryDebug);
        else
            DeveloperMode::Instance()->RemoveDevelopMode(DeveloperModeFlags::ShowStoryDebug);
    }
    static bool Subscribed()
    {
        // A handler is identified by its object and member function together. Either one counts as
        // subscribed, so a false result proves that both are gone.
        return VideoPlayerManager::OnPrepareHandler().Contains(engine::HandlerKey::Of(Panel(), &UIStoryDebug::OnPrepareHandler))
            || VideoPlayerManager::OnTimeHandler().Contains(engine::HandlerKey::Of(Panel(), &UIStoryDebug::OnTimeHandler));
    }
    // The choice lines as shown, hidden ones left out.
    static std::vector<std::string> ShownSelects()
    {
        std::vector<std::string> lines;
        // The panel has six fixed lines. A hidden one is skipped even if it still holds text from
        // an earlier choice.
        for (int i = 0; i < 6; ++i) {
            std::string const path = "Panel/Selects/Select" + std::to_string(i);
            if (Probe().Object(path)->ActiveSelf())
                lines.push_back(Probe().Text(path));
        }
        return lines;
    }
    // Makes a node the running one and lets a clip preparation refresh the panel.
    void Prepare(int index, Type type)
    {
        // The handler is called directly, so the panel can be checked for nodes whose clip is not
        // playing. The chapter is derived from the index, because the favor maximum depends on it.
        auto node = std::make_shared<ChapterIndividualSeqData>();
        node->INDEX = index;
        node->TYPE = type;
        StoryGame::Story().SetStoryData(node, TableManager::GetChapterIndexByEpisodeIndex(index));
        Panel()->OnPrepareHandler(*StoryGame::Video().Player());
    }
};

TEST_F(DebugPanel, WithoutTheSwitchItNeverShowsNorListens)
{
    g.Play(10000);
    // Waits until the clip has been prepared and is running, the moments at which a listening
    // panel would have filled its texts.
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().GetVideoTime() > 0.5; }));
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Subscribed());
    EXPECT_EQ(Info(), "");
    EXPECT_EQ(Time(), "");
    EXPECT_TRUE(ShownSelects().empty()) << "every choice line starts hidden";
}

TEST_F(DebugPanel, ShowsTheEpisodeItsClipAndTheRunningTimeUntilTheEpisodeEnds)
{
    SetSwitch(true);
    // Favor is summed along the route, so the nodes before 10400 have to be explored before it is
    // played.
    g.Explore({ 10000, 10100, 10200, 10300 });
    g.Play(10400);
    // Being visible is not enough: the texts arrive with the clip's preparation.
    ASSERT_TRUE(g.game.StepUntil([] { return Visible() && !Info().empty(); }));
    EXPECT_EQ(Info(), "에피소드 타입 : 기본 영상\n에피소드 인덱스 : 10400\n비디오 파일명 : EPISODE_1_04");
    // The route runs through the choice of 10200 whose row led here.
    EXPECT_EQ(Favor(), "Park Seoyun : 3 / 5\n");
    // Comparing strings works as comparing times here because the fields have a fixed width; the
    // empty text before the first update sorts below all of them.
    ASSERT_TRUE(g.game.StepUntil([] { return Time() >= "00:01:0"; }));
    EXPECT_TRUE(std::regex_match(Time(), std::regex(R"(\d\d:\d\d:\d)"))) << Time();

    // Paused so that the rendered frame shows a standing picture. The image is written only when
    // the environment names a folder, but the rendering is checked either way.
    g.Video().Pause();
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-debug.png");

    g.Director().ExitEpisode();
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Subscribed());
}

TEST_F(DebugPanel, SwitchedOffDuringAnEpisodeItStillLetsGoWhenTheEpisodeEnds)
{
    SetSwitch(true);
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return Visible(); }));
    // The switch goes off while the handlers are still attached. Cleaning up at the end therefore
    // must not depend on the switch being on.
    SetSwitch(false);
    g.Director().ExitEpisode();
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Subscribed()) << "no handler left to refresh a panel nobody asked for";
}

TEST_F(DebugPanel, AChoiceListsItsRowsWithTheirNextEpisodesAndHidesTheLinesOfALongerGroup)
{
    SetSwitch(true);
    g.Play(10000);
    // The two watched clips are 10000 and 10100; the choice 10200 follows them.
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(g.game.StepUntil([] { return Info().find("10200") != std::string::npos; }));
    EXPECT_EQ(Info(), "에피소드 타입 : 선택지\n선택지 그룹 : 10200\n비디오 파일명 : EPISODE_1_03");
    // A line is the row's index with the episode it leads to in brackets: row 1001 goes to 10300.
    EXPECT_EQ(ShownSelects(), (std::vector<std::string> { "1001 (10300)", "1002 (10400)" }));

    // This group has one row, with 0 as its next episode. The second line was filled by the group
    // of 10200 and has to be hidden again.
    Prepare(30600, Type::Select);
    EXPECT_EQ(ShownSelects(), (std::vector<std::string> { "3902 (0)" }));
    Prepare(30500, Type::Nomal);
    EXPECT_TRUE(ShownSelects().empty()) << "an episode that is no choice shows no choice lines";
}

TEST_F(DebugPanel, ACharacterTheChapterHasNoMaximumForShowsZero)
{
    SetSwitch(true);
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return !Favor().empty(); }));
    // The first number is the favor of the route, the second the maximum of the running node's
    // chapter.
    EXPECT_EQ(Favor(), "Go Haneul : 1 / 5\nPark Seoyun : 1 / 5\n") << "the first episode's favor against chapter 1";
    // Chapter 4 keeps a maximum for Go Haneul only.
    Prepare(40000, Type::Nomal);
    // The route has not changed, so both favors stay 1. The maximums now come from chapter 4, and
    // the character without one keeps her line with 0 instead of chapter 1's 5.
    EXPECT_EQ(Favor(), "Go Haneul : 1 / 10\nPark Seoyun : 1 / 0\n");
}

}
