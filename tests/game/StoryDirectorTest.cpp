/*
 * Plays demo episodes through the story director and checks what they leave behind: the route and
 * records in the save, the logged events, the open screens and the caller's continuation. A test
 * may lay a route with Explore, then starts an episode with Play and brings its clip to the end
 * with Watch. What follows depends on the episode: the next one starts, a choice or popup holds
 * the story, or the story is left. The order of the log matters as much as its contents.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestScreens.h"

#include "game/story/FinishChapterLastVideo.h"
#include "game/ui/common/UIEndingCredits.h"
#include "game/ui/story/UIStoryEndingPopup.h"
#include "game/ui/story/UIStorySelect.h"
#include "game/ui/story/UIStorySettlementPopup.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace story_testing;

// Episodes of the demo story played headless with the packed clips, each skipped to its end once it runs.
class StoryDirector : public ::testing::Test {
protected:
    StoryGame g;
};

TEST_F(StoryDirector, APlainEpisodePlaysToItsEndAndIntoTheNextOne)
{
    g.Play(10000);
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.Current(), 10000);
    EXPECT_EQ(g.Route(), (std::vector<int> { 10000 }));
    // A time of 0 stands for "not yet": right after Play the episode is entered but not cleared.
    EXPECT_NE(g.Record(10000).ENTER_DT, 0) << "the entry is recorded before the clip is ready";
    EXPECT_EQ(g.Record(10000).CLEAR_DT, 0);

    // When Watch returns, the end has been handled already, so the checks below see the next
    // episode as the current one.
    ASSERT_TRUE(g.Watch());
    EXPECT_TRUE(g.Layer().GetSceneObject().ActiveSelf()) << "the first prepared clip shows the video layer";
    EXPECT_EQ(g.Logged("Event EPISODE_START"), (std::vector<std::string> { "Event EPISODE_START 10000" }));
    EXPECT_EQ(g.Logged("Event EPISODE_END"), (std::vector<std::string> { "Event EPISODE_END 10000" }));

    // The thumbnail episode that follows is appended to the route and plays without leaving the story.
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.Current(), 10100);
    EXPECT_EQ(g.Route(), (std::vector<int> { 10000, 10100 }));
    EXPECT_NE(g.Record(10000).CLEAR_DT, 0);
    // The two records are linked both ways, 10000 forward to 10100 and 10100 back to 10000.
    EXPECT_EQ(g.Record(10000).NEXT_INDEX, (std::vector<int> { 10100 }));
    EXPECT_EQ(g.Record(10100).PRE_INDEX, 10000);
    EXPECT_EQ(g.Story().CurrentData()->INDEX, 10100);
    EXPECT_EQ(g.Data().GetItemQty(2100), 1) << "the episode's album item is granted with its clear";
    EXPECT_TRUE(g.Logged("CutsceneReward").empty()) << "but shown only when the story is left";
    EXPECT_EQ(g.continuations, 0);

    ASSERT_TRUE(g.Watch());
    UIStorySelect& choice = *g.Director().GetStoryObject<UIStorySelect>();
    // The choice opens while its own clip is up, so the test waits for the screen and does not
    // watch a third clip to its end.
    ASSERT_TRUE(g.game.StepUntil([&] { return choice.GetSceneObject().ActiveSelf(); })) << "the choice opens over its clip";
    EXPECT_EQ(g.Logged("Event EPISODE_START"), (std::vector<std::string> { "Event EPISODE_START 10000", "Event EPISODE_START 10100", "Event EPISODE_START 10200" }));
    EXPECT_NE(g.Record(10100).CLEAR_DT, 0);
    EXPECT_EQ(g.Current(), 10200) << "the choice episode was entered";

    // The choice's way out leaves the story.
    choice.OnEscapeEvent();
    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_EQ(g.continuations, 1);
    // Escaping is no answer: 10200 remains entered, uncleared, and the place where the save goes
    // on.
    EXPECT_EQ(g.Record(10200).CLEAR_DT, 0);
    EXPECT_FALSE(g.Layer().GetSceneObject().ActiveSelf()) << "the exit resets the story screens";
    EXPECT_EQ(g.Logged("CutsceneReward"), (std::vector<std::string> { "CutsceneReward 2100" }));
    auto const& log = g.Services().Log();
    EXPECT_EQ(log.back(), "CutsceneReward 2100") << "the album item comes after the caller's continuation";
    // continuationAt is the length of the log when the continuation ran. Being one less than the
    // final length means that exactly one entry followed, the album reward. With ten entries the
    // continuation ran at nine, entry 9 is the reward and entry 8 the achievement check.
    EXPECT_EQ(g.continuationAt, log.size() - 1);
    EXPECT_EQ(log[g.continuationAt - 1], "Achievements 1,2,3,5,6") << "the exit checks the achievements before the continuation";

    // The save on disk says the same.
    ASSERT_TRUE(g.Data().WaitForSaves(testing_support::kTHREAD_WAIT));
    auto const written = save_testing::ReadSave(save_testing::MainPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200 }));
    EXPECT_EQ(written->STORY_DATA.CURRENT_EPISODE.INDEX, 10200);
}

TEST_F(StoryDirector, AChaptersLastEpisodeClearsTheChapter)
{
    // Lays the route up to the node before 10900, which leaves the chapter's last episode as the
    // one thing missing for the clear.
    g.Explore({ 10000, 10100, 10200, 10400, 10500, 10600, 10800 });
    EXPECT_FALSE(g.Data().IsClearChapter(1));
    g.Play(10900);
    EXPECT_EQ(g.Route().back(), 10900);
    ASSERT_TRUE(g.Watch());

    EXPECT_TRUE(g.Data().IsClearChapter(1));
    // The reference form of dynamic_cast throws on another class, so a wrong strategy fails the
    // test here. The values below are set while the episode's end is handled and are read after
    // Watch for that reason.
    auto& last = dynamic_cast<FinishChapterLastVideo&>(g.Story().GetStoryFinishStrategy(Type::ChapterFinish));
    EXPECT_EQ(last.NextChapterIndex(), 2);
    EXPECT_EQ(last.NextChapterFirstEpisodeIndex(), 20000);
    EXPECT_EQ(g.Record(10900).CLEAR_DT, 0) << "the results record the clear, not the episode's end";
    // The results open and the story waits for their answer.
    EXPECT_TRUE(UIInstanceManager::Instance().IsActive<UIStorySettlementPopup>());
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.continuations, 0);
}

TEST_F(StoryDirector, AnEndingIsRecordedAndLeavesTheStory)
{
    struct Case {
        int ending;
        bool credits;
    };
    // 40200 runs first, so its album count of 0 is read before 40100 grants item 2401.
    for (Case const c : { Case { 40200, false }, Case { 40100, true } }) {
        SCOPED_TRACE(c.ending);
        // Both endings run in the same game; the log and the count start over so that the second
        // pass is not judged by the first.
        g.Services().ClearLog();
        g.continuations = 0;
        g.Explore({ 10000, 40000 });
        g.Play(c.ending);
        ASSERT_TRUE(g.Watch());
        EXPECT_NE(g.Record(c.ending).CLEAR_DT, 0);
        // Leaving the story can log further checks, hence the look at the first entry alone.
        EXPECT_EQ(g.Logged("Achievements").front(), "Achievements 1,2,6") << "the ending's own check comes first";
        EXPECT_EQ(g.Data().GetItemQty(2401), c.ending == 40100 ? 1 : 0);
        auto& screens = UIInstanceManager::Instance();
        ASSERT_NE(screens.GetObject<UIStoryEndingPopup>(), nullptr) << "the ending card holds the story";
        EXPECT_TRUE(g.Director().IsPlay());
        screens.GetObject<UIStoryEndingPopup>()->OnTouch();
        // The card closes over several frames, and the credits can be looked for only once it is
        // gone.
        ASSERT_TRUE(g.game.StepUntil([&] { return !screens.IsCreated<UIStoryEndingPopup>(); }));
        EXPECT_EQ(screens.IsCreated<UIEndingCredits>(), c.credits);
        // Ends the credits directly instead of waiting for the roll. Without credits there is
        // nothing to end, and the story has been left by then.
        if (auto* credits = screens.GetObject<UIEndingCredits>())
            credits->EndCredit();
        EXPECT_FALSE(g.Director().IsPlay());
        EXPECT_EQ(g.continuations, 1) << "with or without credits, the story is left once";
    }
}

TEST_F(StoryDirector, AnAlbumSceneReplaysWithoutTouchingTheSave)
{
    g.Explore({ 10000 });
    // A copy, not a reference: the comparison after the replay needs the state from before it.
    auto const before = g.Save().STORY_DATA;
    auto const album = TableManager::Instance().GetAlbumData(2100);
    ASSERT_TRUE(album);
    int const storyNode = g.Story().CurrentData()->INDEX;

    g.Director().PlayAlbumStory(*album);
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_TRUE(g.Director().IsAlbumPlay());
    ASSERT_TRUE(g.Watch());

    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_FALSE(g.Director().IsAlbumPlay());
    EXPECT_EQ(g.Save().STORY_DATA.CURRENT_ROUTE, before.CURRENT_ROUTE);
    EXPECT_EQ(g.Save().STORY_DATA.EPISODE_DATA, before.EPISODE_DATA);
    EXPECT_EQ(g.Story().CurrentData()->INDEX, storyNode) << "the running episode stays";
    // A replay is not reported as an episode start either.
    EXPECT_TRUE(g.Logged("Event EPISODE_START").empty());
}

TEST_F(StoryDirector, TheBackKeyLeavesAnAlbumSceneAndReachesNothingElse)
{
    testing_support::RegisterTestScreens(g.game.Runtime().Registry());
    // An ordinary screen lies open under the scene. It counts the escapes it gets, so a back press
    // passed on by the story would show up.
    UIInstanceManager::Instance().Create<testing_support::PopupP>("Prefabs/Test/PopupP");
    auto* screen = UIInstanceManager::Instance().GetObject<testing_support::PopupP>();
    ASSERT_NE(screen, nullptr);

    g.Director().PlayAlbumStory(*TableManager::Instance().GetAlbumData(2100));
    // The press has to arrive while the clip is running, not while it is still being prepared.
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().IsVideoPlaying(); }));
    // The press is only queued here; the following step delivers it.
    g.game.PressBack();
    g.game.Step();
    EXPECT_FALSE(g.Director().IsPlay());
    EXPECT_FALSE(g.Director().IsAlbumPlay());
    EXPECT_FALSE(g.Layer().GetSceneObject().ActiveSelf());
    EXPECT_EQ(screen->escapes, 0) << "the press that ended the scene is not also an escape of the top screen";

    // With no story playing the back key belongs to the screens again.
    g.game.PressBack();
    g.game.Step();
    EXPECT_EQ(screen->escapes, 1);
}

TEST_F(StoryDirector, APlayingEpisodeFillsTheScreen)
{
    g.Play(10000);
    // A second into the clip there is a decoded picture. Pausing and stepping a few frames keeps
    // it in place for the rendering.
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().GetVideoTime() > 1.0; }));
    g.Video().Pause();
    g.game.Step(3);
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-episode.png");
    // The clip covers the whole screen: no corner is left the layer's black.
    int lit = 0;
    // Samples the centre and four points 40 pixels inside the corners of a 1920 by 1080 frame.
    for (auto const& [x, y] : { std::pair { 40, 40 }, std::pair { 1880, 40 }, std::pair { 40, 1040 }, std::pair { 1880, 1040 }, std::pair { 960, 540 } }) {
        engine::Color const c = frame->PixelAt(x, y);
        lit += (c.r + c.g + c.b) > 0.05f;
    }
    // One of the five points may be dark, since the picture itself can be black there. An
    // uncovered edge would darken at least two of the corner points.
    EXPECT_GE(lit, 4);
}

}
