/*
 * Plays story nodes through the director on half-second scripted clips and checks what is left at
 * an episode's edge: the next node, the route, the records, the screens and the event handlers. A
 * test starts a node with g.Play or PlayEpisode, runs it with g.Watch or StepUntil, then reads the
 * current node, the logged lines or the saved story data. Exits are counted in g.continuations,
 * raised by a finish action; one exit uses that action up, so a further exit needs a new one.
 * Variant supplies altered nodes without changing the shared ones.
 */
#include "tests/game/StoryTestSupport.h"
#include "tests/support/ShownToasts.h"

#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryEndingSelect.h"
#include "game/ui/story/UIStorySelect.h"

#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

namespace {

using namespace story_testing;

// False both when the chat screen does not exist yet and when it exists but is hidden.
bool ChatShown()
{
    auto* chat = StoryManager::Instance().GetStoryObject<UIStoryChat>();
    return chat && chat->GetSceneObject().ActiveSelf();
}

// Works on a copy, so the change reaches neither the shared node nor later tests. The copy keeps
// its INDEX unless the change sets it, which is why results of a changed 10000 are still read from
// Record(10000).
StoryNode Variant(int index, std::function<void(ChapterIndividualSeqData&)> const& change)
{
    ChapterIndividualSeqData node = *StoryNodes::Get(index);
    change(node);
    return StoryNodes::Own(std::move(node));
}

// The director on the scripted player: every clip lasts half a second, so the timing of each event is exact.
class StoryTiming : public ::testing::Test {
protected:
    StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 0.5, .frameRate = 30 } };

    // The finish action is set after the start, so it counts an exit that comes once PlayEpisode
    // has returned, not one that happens inside it.
    void PlayNode(StoryNode node)
    {
        g.Director().PlayEpisode(std::move(node), 1);
        g.Director().SetFinishAction([this] { ++g.continuations; });
    }

    bool ProblemSays(std::string const& words) const
    {
        auto const& problems = g.game.Problems();
        return std::ranges::any_of(problems, [&](std::string const& line) { return line.find(words) != std::string::npos; });
    }
};

TEST_F(StoryTiming, ChainedEpisodesSubscribeOnceAndTheExitRemovesEveryHandler)
{
    // The order is prepare, start, finish, failed, and the comparisons below rely on it. Handlers
    // that exist before the story are in the idle counts, so the test checks what the story adds
    // and not absolute numbers.
    auto const counts = [] {
        return std::vector<std::size_t> { VideoPlayerManager::OnPrepareHandler().Count(), VideoPlayerManager::OnStartHandler().Count(),
            VideoPlayerManager::OnFinishHandler().Count(), VideoPlayerManager::OnFailedHandler().Count() };
    };
    auto const idle = counts();
    g.Play(10000);
    auto const playing = counts();
    EXPECT_EQ(playing, (std::vector<std::size_t> { idle[0] + 1, idle[1] + 2, idle[2] + 3, idle[3] + 1 }))
        << "the director on each event, the video layer on the start, the subtitles and the options bar on the finish";
    ASSERT_TRUE(g.Watch());
    EXPECT_EQ(g.Current(), 10100);
    EXPECT_EQ(counts(), playing) << "a chained episode does not subscribe again";
    ASSERT_TRUE(g.Watch());
    // The choice episode that follows is left through the choice's way out.
    UIStorySelect& choice = *g.Director().GetStoryObject<UIStorySelect>();
    ASSERT_TRUE(g.game.StepUntil([&] { return choice.GetSceneObject().ActiveSelf(); }));
    choice.OnEscapeEvent();
    EXPECT_FALSE(g.Director().IsPlay());
    // All four lists must be back at their idle size; one handler left behind in a single list is
    // enough to fail.
    EXPECT_EQ(counts(), idle);
    EXPECT_EQ(g.continuations, 1);
}

TEST_F(StoryTiming, TheNewPictureComesForwardOnlyWhenItsClipHasStarted)
{
    g.Play(10000);
    ASSERT_TRUE(g.Watch());
    ASSERT_EQ(g.Current(), 10100);
    // 10100 is prepared into the other picture while the first one still shows 10000's last frame.
    auto& layer = g.Layer().GetSceneObject().GetTransform();
    ASSERT_GE(layer.ChildCount(), 2);
    // Looked up anew at each call, because bringing a picture forward changes the child order; the
    // last child is the one drawn in front.
    auto const front = [&] { return layer.GetChild(layer.ChildCount() - 1); };
    auto* const before = front();
    // One step is too short for 10100 to start, so the old picture must still be in front here.
    // The wait that follows ends with the swap, and by then the clip has to be playing.
    g.game.Step();
    EXPECT_EQ(front(), before);
    ASSERT_TRUE(g.game.StepUntil([&] { return front() != before; }));
    EXPECT_TRUE(g.Video().IsVideoPlaying());
}

TEST_F(StoryTiming, BrokenNodesLeaveTheStoryInsteadOfStallingIt)
{
    struct Case {
        char const* name;
        StoryNode node;
        char const* logged;
        bool cleared;
    };
    // The first two nodes finish normally and fail only when the next one is looked up, so they
    // are recorded as cleared. The other two fail on their type, before anything is cleared. For
    // example, NEXT = 99999 gives a CLEAR_DT, while type 42 leaves it at 0.
    std::vector<Case> const cases {
        { "NEXT names no node", Variant(10000, [](auto& n) { n.NEXT = { IndexData { 99999 } }; }), "names no next episode", true },
        { "NEXT is empty", Variant(10000, [](auto& n) { n.NEXT.clear(); }), "names no next episode", true },
        { "a type without a finish", Variant(10000, [](auto& n) { n.TYPE = static_cast<Type>(42); }), "which no finish belongs to", false },
        { "a search without objects", Variant(10000, [](auto& n) { n.TYPE = Type::Object; }), "has no objects", false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        g.continuations = 0;
        // Set again for each case, since the exit of the case before has used up its action.
        g.Director().SetFinishAction([this] { ++g.continuations; });
        g.Director().PlayEpisode(c.node, 1);
        ASSERT_TRUE(g.Watch());
        EXPECT_FALSE(g.Director().IsPlay());
        EXPECT_EQ(g.continuations, 1);
        EXPECT_TRUE(ProblemSays(c.logged));
        EXPECT_EQ(g.Record(10000).CLEAR_DT != 0, c.cleared);
        // Wipes the clear date of 10000. Otherwise the date from the second case would still be
        // there in the third, which expects none.
        g.Data().GetUserData()->STORY_DATA = {};
    }
}

TEST_F(StoryTiming, AnEpisodeWithAnAdvertisementGoesOnLikeAnyOther)
{
    PlayNode(Variant(10000, [](auto& n) { n.IF_AD_IS = true; }));
    ASSERT_TRUE(g.Watch());
    EXPECT_EQ(g.Current(), 10100);
    // The advertisement is requested once, and the episode still moves on and records 10100 as its
    // successor.
    EXPECT_EQ(g.Logged("Interstitial").size(), 1u);
    EXPECT_EQ(g.Record(10000).NEXT_INDEX, (std::vector<int> { 10100 }));
}

TEST_F(StoryTiming, AnEpisodeAlreadyOnTheRouteIsReplayedAsAChosenEntry)
{
    // The route goes on past 10100; finishing 10000 again replays 10100 and cuts the route back to it.
    g.Explore({ 10000, 10100, 10200, 10400 });
    g.Play(10000);
    // Entering 10000 already cuts the four explored entries down to one. 10100 then returns
    // through the replay, while 10200 and 10400 stay off the route.
    EXPECT_EQ(g.Route(), (std::vector<int> { 10000 }));
    ASSERT_TRUE(g.Watch());
    EXPECT_EQ(g.Current(), 10100);
    EXPECT_EQ(g.Route(), (std::vector<int> { 10000, 10100 }));
}

TEST_F(StoryTiming, AChatWithoutAClipOfItsOwn)
{
    // Reached from the map with the video layer hidden: the clip before it stands still behind the chat.
    g.Explore({ 30000, 30100 });
    g.Play(30100);
    EXPECT_EQ(g.Route(), (std::vector<int> { 30000, 30100 }));
    EXPECT_TRUE(g.Director().IsPlay());
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().GetVideoTime() > 0.3; }));
    EXPECT_EQ(g.Video().GetClipName(), "EPISODE_3_01");
    EXPECT_TRUE(g.Logged("Event EPISODE_START").empty()) << "a background clip is no episode start";
    ASSERT_TRUE(g.game.StepUntil([] { return ChatShown(); })) << "its end opens the chat";
    EXPECT_EQ(g.Logged("Event EPISODE_END"), (std::vector<std::string> { "Event EPISODE_END 30100" }));
    EXPECT_TRUE(g.Director().IsPlay());

    // A later clip is not skipped by the background's handler.
    g.Director().ExitEpisode();
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().IsVideoPlaying(); }));
    g.game.Step(5);
    // Five steps are about 0.08 s of play. A background skip still waiting would have moved this
    // half-second clip to 0.4 s, past the limit.
    EXPECT_LT(g.Video().GetVideoTime(), 0.3);

    // With nothing before it on the route there is nothing to show: the chat opens at once.
    g.Data().GetUserData()->STORY_DATA = {};
    g.Director().ExitEpisode();
    // The saved story was emptied above, so the route has no earlier clip to lend a picture. The
    // chat is checked without a single step in between.
    g.Director().PlayEpisode(StoryNodes::Get(30100), 3);
    EXPECT_TRUE(ChatShown()) << "nothing waits for a clip";
}

TEST_F(StoryTiming, AChatReachedDuringTheStoryOpensAtOnce)
{
    g.Play(30000);
    // Read once 30000 has asked for its own clip, so an equal count later means that the chat
    // prepared none.
    int const prepares = g.Scripted()->PrepareCount();
    ASSERT_TRUE(g.Watch());
    EXPECT_EQ(g.Current(), 30100);
    EXPECT_EQ(g.Scripted()->PrepareCount(), prepares) << "the last picture of 30000 stays behind the chat";
    EXPECT_TRUE(ChatShown());
    EXPECT_TRUE(g.Director().IsPlay());
}

TEST_F(StoryTiming, AnEpilogueKeepsTheChapterAndGoesOnWithOrWithoutARewardPopup)
{
    for (bool popupOpen : { false, true }) {
        SCOPED_TRACE(popupOpen ? "a reward popup is open" : "no reward popup");
        g.continuations = 0;
        g.Explore({ 10000, 10100 });
        // Makes chapter 1 the current one. The epilogue is then played with chapter 0, and the
        // index must stay at 1.
        g.Story().SetStoryData(StoryNodes::Get(10100), 1);
        auto const route = g.Route();
        g.Services().SetRewardPopupOpen(popupOpen);
        g.Director().PlayEpisode(StoryNodes::Get(10950), 0);
        g.Director().SetFinishAction([this] { ++g.continuations; });
        EXPECT_EQ(g.Story().ChapterIndex(), 1);
        EXPECT_EQ(g.Route(), route) << "an epilogue only records when it was entered";
        EXPECT_NE(g.Record(10950).ENTER_DT, 0);
        ASSERT_TRUE(g.Watch());
        EXPECT_NE(g.Record(10950).CLEAR_DT, 0);
        EXPECT_EQ(g.Director().IsPlay(), popupOpen) << "the story waits only for a popup that is there";
        // Called in both rounds. With the popup open this is what ends the story; without one the
        // story has already left, and the count of 1 shows that the call does not run the
        // continuation a second time.
        g.Services().CloseRewardPopup();
        EXPECT_FALSE(g.Director().IsPlay());
        EXPECT_EQ(g.continuations, 1);
    }
}

TEST_F(StoryTiming, AClipThatCannotPlayEndsTheEpisodeWithAToast)
{
    // Finds no source for any clip, so the episode fails before a picture can be shown.
    g.Video().SetClipFinder([](std::string_view, std::string_view) { return std::optional<engine::VideoSource> {}; });
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return !StoryManager::Instance().IsPlay(); }));
    EXPECT_EQ(g.continuations, 1);
    EXPECT_FALSE(g.Layer().GetSceneObject().ActiveSelf());
    std::string const expected = Varnock::TextManager::Instance().GetLocalText(StoryManager::kVIDEO_FAILED_TEXT);
    // Rules out a missing text first, as looking for an empty toast would prove little.
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(testing_support::IsToastShown(expected));
}

TEST_F(StoryTiming, TheEmptyNodeLeavesAtOnceAndTheContinuationWaitsForTheNextExit)
{
    g.Director().PlayEpisode(StoryNodes::Own(), 1);
    EXPECT_FALSE(g.Director().IsPlay());
    int runs = 0;
    // The first exit happened inside PlayEpisode, before this action existed. The action therefore
    // stays pending until the next empty node leaves, and runs then.
    g.Director().SetFinishAction([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    g.Director().PlayAutoNextEpisode(StoryNodes::Own(), 1);
    EXPECT_EQ(runs, 1);
    g.Director().PlayNextEpisodeWithQueue();
    EXPECT_EQ(runs, 1) << "a continuation runs once";
}

TEST_F(StoryTiming, ARestartDisposesTheDirectorAndItsScreens)
{
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().IsVideoPlaying(); }));
    // Read while the story plays, so that the false result after the disposal can be put down to
    // the disposal itself.
    auto const ignoring = Varnock::GameManager::Instance().IsAnyReturnTrue();
    EXPECT_TRUE(ignoring) << "a playing story keeps the back key from the screens";
    g.Director().DisposeObject();
    EXPECT_FALSE(StoryManager::HasInstance());
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIStoryVideo>());
    EXPECT_FALSE(Varnock::GameManager::Instance().IsAnyReturnTrue()) << "the disposed director no longer holds the back key";
    EXPECT_EQ(g.continuations, 0) << "the continuation is dropped, not run";
}

}

namespace {

TEST_F(StoryTiming, TheMainStorysLastEpisodeRecordsEverythingItCompletes)
{
    // Opens chapter 3 and marks the earlier nodes as explored, so that finishing 30800 is the one
    // step left before the chapter counts as cleared.
    g.Data().SetChapterPossibleEnter(3);
    g.Explore({ 30000, 30100, 30200, 30300, 30500, 30600 });
    g.Play(30800);
    ASSERT_TRUE(g.Watch());
    EXPECT_NE(g.Record(30800).CLEAR_DT, 0);
    EXPECT_TRUE(g.Data().IsClearChapter(3));
    auto const achievements = g.Logged("Achievements");
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(achievements.empty());
    EXPECT_EQ(achievements.front(), "Achievements 1,2,3,5,6");
    // The ending routes are offered; the story waits for the player's choice.
    EXPECT_TRUE(g.Director().GetStoryObject<UIStoryEndingSelect>()->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(g.Director().IsPlay());
    EXPECT_EQ(g.continuations, 0);
}

TEST_F(StoryTiming, OnlyTheListedChatsHaveAFollowUpClip)
{
    int finished = 0;
    g.Director().NextChatPrepare(StoryNodes::Get(10400), [&] { ++finished; });
    EXPECT_EQ(finished, 1) << "a chat without a follow-up goes on at once";

    // Counted after the first call, so a higher number can only come from the clip that 10300 asks
    // for. Its callback has to stay pending meanwhile, which keeps finished at 1.
    int const prepares = g.Scripted()->PrepareCount();
    g.Director().NextChatPrepare(StoryNodes::Get(10300), [&] { ++finished; });
    EXPECT_EQ(finished, 1) << "the follow-up clip plays first";
    ASSERT_TRUE(g.game.StepUntil([&] { return g.Scripted()->PrepareCount() > prepares; }));
    EXPECT_EQ(g.Video().GetClipName(), "EPISODE_1_19_0_0_NEXT");
}

}
