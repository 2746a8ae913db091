/*
 * Checks how entering and clearing episodes changes the save: the episode records with their
 * links, the current route, the current episode, chapter states and epilogues. SetEnterStory moves
 * the player, SetClearStory completes an episode, and GetTargetRoute rebuilds a route from the
 * links when an episode is chosen on the map. Most tests install a hand-made save with
 * Use(SaveOf(...)), and many end by comparing the written save with the one in memory. The last
 * test goes through the real start-up and reads the result through the table rules' interface.
 */
#include "tests/game/ProgressTestSupport.h"

#include <string>

namespace {

using namespace progress_testing;

using ProgressEpisodes = ProgressTest;

// ---- entering and clearing ----

TEST_F(ProgressEpisodes, ClearingTwiceGrantsTheRewardOnceAndMovesTheClearTime)
{
    // An episode is given as index, predecessor, following episodes and whether it is cleared;
    // left out, it counts as cleared. After the episodes come the route and the current episode.
    Use(SaveOf({ { 10000, 0, {}, true }, { 10100, 10000, {}, false } }, { 10000, 10100 }, 10100));

    m_Data.SetClearStory(10100);
    std::int64_t const first = m_Data.GetStoryEpisodeData(10100).CLEAR_DT;
    EXPECT_GT(first, 1700000000000);
    EXPECT_EQ(m_Data.GetItemQty(1001), 1);
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().CLEAR_DT, first) << "the current episode follows its record";

    // Sets the time far back, so the next check can only pass if the replay writes a new one.
    // Without this, the old value would already satisfy it.
    Save().STORY_DATA.EPISODE_DATA[1].CLEAR_DT = 5;
    m_Data.SetClearStory(10100, 10200);
    m_Data.SetClearStory(10100, 10200);
    EXPECT_GE(m_Data.GetStoryEpisodeData(10100).CLEAR_DT, first) << "a replay moves the clear time";
    EXPECT_EQ(m_Data.GetItemQty(1001), 1) << "granted once";
    EXPECT_EQ(m_Story->albumRewards, std::vector<int> { 1001 });
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10100).NEXT_INDEX, std::vector<int> { 10200 }) << "next added once";
    EXPECT_TRUE(m_Data.IsPlayNextEpisodeInCurrentEpisode(10100, 10200));
    EXPECT_FALSE(m_Data.IsPlayNextEpisodeInCurrentEpisode(10300, 10200));

    EXPECT_EQ(Written(), Save());

    // No record: nothing at all.
    UserData const before = Save();
    m_Data.SetClearStory(10300);
    m_Data.SetClearStory(10300, 10400);
    EXPECT_EQ(Save(), before);
}

TEST_F(ProgressEpisodes, ThePrologueSendsItsAttributionEvents)
{
    Use(SaveOf({}, {}, 0));
    m_Data.SetEnterStory(10000, Enter::Target);
    m_Data.SetEnterStory(10000, Enter::Target);
    // Clearing without a following episode sends no event. PROLOGUE_CLEAR goes out with the call
    // that names the next episode, whereas each entry sends its PROLOGUE_START.
    m_Data.SetClearStory(10000);
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string> { "PROLOGUE_START", "PROLOGUE_START" }));
    m_Data.SetClearStory(10000, 10100);
    EXPECT_EQ(AttributionEvents().back(), "PROLOGUE_CLEAR");
    EXPECT_EQ(AttributionEvents().size(), 3u);

    m_Data.SetEnterStory(10100, Enter::Auto);
    m_Data.SetClearStory(10100, 10200);
    EXPECT_EQ(AttributionEvents().size(), 3u) << "other episodes send nothing";
}

TEST_F(ProgressEpisodes, EnterTypesMoveTheRouteAndTheCurrentEpisode)
{
    Use(SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 0 } }, { 10000, 10100 }, 10100));

    // Auto: the predecessor is the current episode even for an existing record, and the route grows.
    m_Data.SetEnterStory(10200, Enter::Auto);
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10200).PRE_INDEX, 10100);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200 }));
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10200);
    m_Data.SetEnterStory(10100, Enter::Auto);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200, 10100 })) << "appended again";
    // 10100 now names 10200 as its predecessor and 10200 names 10100, which is the circle the
    // Target entry below has to cope with.
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10100).PRE_INDEX, 10200);

    // Epilogue: the record is made and entered, nothing else moves.
    m_Data.SetEnterStory(10800, Enter::Epilogue);
    EXPECT_TRUE(m_Data.IsEnterEpisodeData(10800));
    EXPECT_FALSE(m_Data.IsClearEpisodeData(10800));
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10800).PRE_INDEX, 0);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE.size(), 4u);
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10100);

    // Target: the route is rebuilt from the links, which the replay of 10100 after 10200 made circular.
    m_Data.SetEnterStory(10200, Enter::Target);
    // The walk back goes from 10200 to 10100, whose predecessor 10200 was already visited, so it
    // stops there. 10000 is no longer linked from either and drops off the route.
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10100, 10200 }));
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10200);

    EXPECT_EQ(Written(), Save());
    EXPECT_EQ(m_Data.GetStoryEpisodeData(12345), UserStoryEpisodeData {});
    EXPECT_FALSE(m_Data.IsEnterEpisodeData(12345));
    // The records are 10000, 10100, 10200 and 10800; asking for 12345 did not create one.
    EXPECT_EQ(m_Data.GetStoryEpisodeDataList().size(), 4u);
}

TEST_F(ProgressEpisodes, RouteMembershipAndOrder)
{
    Use(SaveOf({}, { 10000, 10100, 10150, 10200, 10100, 10300 }, 10300));
    struct Case {
        int index;
        int next;
        bool isSelect;
        bool expected;
    };
    // Without isSelect the next episode must stand directly behind the first. With it, an episode
    // two places on is accepted, which leaves room for a choice between them: 10200 is at position
    // 3 and 10300 at position 5, so the pair holds only with isSelect. For 10150 at position 2,
    // the second 10100 at position 4 is the one that counts.
    Case const cases[] = {
        { 10000, 10100, false, true },
        { 10000, 10150, true, true },
        { 10000, 10150, false, false },
        { 10100, 10150, false, true },   // only the first position of 10100 counts
        { 10100, 10300, false, false },
        { 10150, 10100, true, true },
        { 10300, 10400, false, false },  // last on the route
        { 10200, 10300, true, true },
        { 10200, 10300, false, false },
        { 10999, 10000, false, false },  // not on the route
    };
    for (auto const& c : cases)
        EXPECT_EQ(m_Data.IsIncludeCurrentRoute(c.index, c.next, c.isSelect), c.expected)
            << c.index << " -> " << c.next << (c.isSelect ? " (select)" : "");
    EXPECT_TRUE(m_Data.IsIncludeCurrentRoute(10150));
    EXPECT_FALSE(m_Data.IsIncludeCurrentRoute(10999));
}

TEST_F(ProgressEpisodes, TheVideoBeforeAnEpisodeIsTheNearestEarlierOneOnTheRoute)
{
    Use(SaveOf({}, { 10000, 10100, 10200, 10300 }, 10300));
    auto node = [this](int index) { return m_Tables.GetChapterIndividualSeqData(1, index); };
    // The search starts before the given episode, so its own video is not returned. From 10200 it
    // passes 10100, which has none, and ends at 10000.
    EXPECT_EQ(m_Data.GetBeforeVideoFile(node(10300)), "EP_10200");
    EXPECT_EQ(m_Data.GetBeforeVideoFile(node(10200)), "EP_10000") << "10100 has no video";
    EXPECT_EQ(m_Data.GetBeforeVideoFile(node(10000)), "") << "first on the route";
    EXPECT_EQ(m_Data.GetBeforeVideoFile(node(10400)), "") << "not on the route";
}

// ---- route rebuilding ----

struct RouteCase {
    // Printed with a failure, since all cases run in one loop.
    char const* name;
    UserData save;
    int target;
    // In playing order, from the oldest episode to the target.
    std::vector<int> expected;
};

TEST_F(ProgressEpisodes, TheRouteIsRebuiltForAChosenEpisode)
{
    // The basis is the chain of predecessors from the target. A conditional episode replaces part
    // of it only if it was cleared and its links reach the chain in both directions. In the second
    // case 10250 leads forward to 10300 and back to 10100, both on the chain, so it takes the
    // place of 10200. In the cases where one direction fails, the plain chain is kept.
    RouteCase const cases[] = {
        { "plain chain", SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10300, 10200 } }), 10300,
            { 10000, 10100, 10200, 10300 } },
        // 10400 asks for 10250, cleared on an earlier pass 10100 -> 10250 -> 10300; the chain went by 10200.
        { "conditional node rejoins",
            SaveOf({ { 10000 }, { 10100, 10000, { 10250, 10200 } }, { 10200, 10100, { 10300 } }, { 10250, 10100, { 10300 } },
                { 10300, 10200, { 10400 } }, { 10400, 10300 } }),
            10400, { 10000, 10100, 10250, 10300, 10400 } },
        { "conditional node already met",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10250, 10100 }, { 10300, 10250 }, { 10400, 10300 } }), 10400,
            { 10000, 10100, 10250, 10300, 10400 } },
        { "condition not cleared",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10100, { 10300 }, false }, { 10300, 10200 },
                { 10400, 10300 } }),
            10400, { 10000, 10100, 10200, 10300, 10400 } },
        // 10250 led on to 10270 only, which never reached the chain.
        { "path forward does not rejoin",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10100, { 10270 } }, { 10270, 10250 },
                { 10300, 10200 }, { 10400, 10300 } }),
            10400, { 10000, 10100, 10200, 10300, 10400 } },
        // 10250 was entered from the map (no predecessor): its way back never meets the chain.
        { "path back does not rejoin",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 0, { 10300 } }, { 10300, 10200 }, { 10400, 10300 } }),
            10400, { 10000, 10100, 10200, 10300, 10400 } },
        { "dangling predecessor", SaveOf({ { 10200, 10150 }, { 10300, 10200 } }), 10300, { 10200, 10300 } },
        { "predecessor cycle", SaveOf({ { 10100, 10300 }, { 10200, 10100 }, { 10300, 10200 } }), 10300, { 10100, 10200, 10300 } },
        { "continued from itself", SaveOf({ { 10000 }, { 10100, 10100 } }), 10100, { 10100 } },
        // The explored path from 10250 runs in a circle and never reaches the chain.
        { "forward cycle",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10270, { 10270 } }, { 10270, 10250, { 10250 } },
                { 10300, 10200 }, { 10400, 10300 } }),
            10400, { 10000, 10100, 10200, 10300, 10400 } },
        { "back cycle",
            SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10270, { 10300 } }, { 10270, 10250 },
                { 10300, 10200 }, { 10400, 10300 } }),
            10400, { 10000, 10100, 10200, 10300, 10400 } },
    };
    for (auto const& c : cases) {
        Use(c.save);
        std::vector<int> const route = m_Data.GetTargetRoute(c.target);
        EXPECT_EQ(route, c.expected) << c.name;
        // 0 stands for "no predecessor" in the records and must not slip into a route as if it
        // were an episode.
        EXPECT_EQ(std::find(route.begin(), route.end(), 0), route.end()) << c.name;
    }
}

TEST_F(ProgressEpisodes, TheRebuildStepsListEveryEpisodeOnce)
{
    Use(SaveOf({ { 10000 }, { 10100, 10000, { 10250, 10200 } }, { 10200, 10100, { 10300 } }, { 10250, 10100, { 10270 } },
        { 10270, 10250, { 10300 } }, { 10300, 10200, { 10400 } }, { 10400, 10300 } }));
    std::vector<int> const chain = m_Data.GetRoute(10400, {});
    // The steps work from the newest episode to the oldest; GetTargetRoute turns the order round
    // at the end.
    EXPECT_EQ(chain, (std::vector<int> { 10400, 10300, 10200, 10100, 10000 }));

    std::vector<int> const forward = m_Data.GetFowardRoute(10250, chain);
    // From 10250 the links lead over 10270 to 10300, which is on the chain. The result takes the
    // chain down to that meeting point and then the explored path in reverse, so it ends with
    // 10250.
    EXPECT_EQ(forward, (std::vector<int> { 10400, 10300, 10270, 10250 })) << "ends with the start, the meeting episode once";
    // Continues the list from 10250 to its predecessor 10100, which is on the chain, and takes the
    // rest of the chain from there. 10200 is left out this way.
    EXPECT_EQ(m_Data.GetBackRoute(10250, forward, chain), (std::vector<int> { 10400, 10300, 10270, 10250, 10100, 10000 }));
    EXPECT_EQ(m_Data.GetTargetRoute(10400), (std::vector<int> { 10000, 10100, 10250, 10270, 10300, 10400 }));

    EXPECT_TRUE(m_Data.GetFowardRoute(10400, chain).empty()) << "nothing continued from it";
    EXPECT_TRUE(m_Data.GetFowardRoute(12345, chain).empty()) << "no record";
}

// ---- chapters ----

TEST_F(ProgressEpisodes, ChapterStatesAreOnlyChangedOnTheirRecords)
{
    // This save has one chapter record, and it is not for chapter 2.
    Use(SaveOf({}));
    MarkUnsaved(901);
    m_Data.SetChapterClear(2);
    EXPECT_FALSE(m_Data.IsClearChapter(2));
    EXPECT_EQ(Save().CHAPTER_DATA.size(), 1u) << "no record made";
    EXPECT_FALSE(SavedSinceMark(901)) << "and nothing saved";

    m_Data.SetChapterPossibleEnter(2);
    EXPECT_TRUE(m_Data.IsPossibleChapter(2));
    EXPECT_FALSE(m_Data.IsClearChapter(2));
    EXPECT_TRUE(SavedSinceMark(901));

    // A new mark for each check, so that a save seen earlier cannot be taken for the one asked
    // about.
    MarkUnsaved(902);
    m_Data.SetChapterClear(2);
    EXPECT_TRUE(m_Data.IsClearChapter(2));
    EXPECT_TRUE(SavedSinceMark(902));
    MarkUnsaved(903);
    m_Data.SetChapterClear(2);
    EXPECT_FALSE(SavedSinceMark(903)) << "already cleared: no save";

    m_Data.SetChapterPossibleEnter(2);
    // Opening the chapter a second time finds the existing record and leaves its cleared flag
    // alone.
    EXPECT_EQ(Save().CHAPTER_DATA.size(), 2u) << "one record per chapter";
    EXPECT_TRUE(m_Data.IsClearChapter(2)) << "flags are only gained";

    EXPECT_FALSE(m_Data.IsPossibleEndingChapter());
    // The ending question depends on chapter 10 being open; chapter 2, opened above, was not
    // enough.
    m_Data.SetChapterPossibleEnter(10);
    EXPECT_TRUE(m_Data.IsPossibleEndingChapter());
}

TEST_F(ProgressEpisodes, CountsLeaveOutChoicesAndEpilogues)
{
    Use(SaveOf({ { 10000 }, { 10100 }, { 10150 }, { 10800 }, { 10900 }, { 10200, 0, {}, false } }));
    // Of the five cleared episodes, 10150 is a choice and 10800 and 10900 are epilogues, which
    // leaves 10000 and 10100. 10200 was entered but not cleared.
    EXPECT_EQ(m_Data.GetClearEpisodeCount(1), 2);
    EXPECT_EQ(m_Data.GetClearEpilougeNumber(1), 2);
    EXPECT_EQ(m_Data.GetClearEpisodeCount(2), 0);
    EXPECT_FALSE(m_Data.IsCheckEndingAllClear());
    EXPECT_FALSE(m_Data.IsCheckStoryAllClear());

    m_Data.CheatAllClearStory(10);
    EXPECT_FALSE(m_Data.IsCheckEndingAllClear()) << "10950 is still open";
    m_Data.CheatAllClearStory(1);
    EXPECT_TRUE(m_Data.IsCheckEndingAllClear());
    EXPECT_EQ(m_Data.GetClearEpisodeCount(1), 7);
    EXPECT_FALSE(m_Data.IsCheckStoryAllClear());
    m_Data.CheatAllClearStory(2);
    EXPECT_TRUE(m_Data.IsCheckStoryAllClear());
    EXPECT_EQ(m_Data.GetClearEpisodeCount(2), 3) << "20000 is a choice";

    // The reset does not leave the chapter empty: its first episode stays cleared and becomes the
    // current one, while the later records are removed.
    EXPECT_TRUE(m_Data.CheatResetStory(1));
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10000);
    EXPECT_TRUE(m_Data.IsClearEpisodeData(10000));
    EXPECT_FALSE(m_Data.IsEnterEpisodeData(10100));
    EXPECT_TRUE(m_Data.IsClearEpisodeData(20100)) << "other chapters keep theirs";
    EXPECT_EQ(Written(), Save());
}

TEST(ProgressWithoutTables, EndingsAreAllClearWithNoEndingRows)
{
    testing_support::TestRuntime runtime;
    table_test::InstallScriptFiles();
    TableManager::Instance().LoadDefaultBundles();
    DataManager& data = DataManager::Instance();
    // Uses its own runtime and script files instead of the fixture, so the save has to be loaded
    // here before the questions can be asked. All three must hold on this fresh save, because an
    // empty list of requirements counts as fulfilled.
    ASSERT_TRUE(save_testing::Load(data).completed);
    EXPECT_TRUE(data.IsCheckEndingAllClear());
    EXPECT_TRUE(data.IsCheckStoryAllClear());
    EXPECT_TRUE(data.IsCheckObjectAllFind());
}

TEST_F(ProgressEpisodes, EpiloguesEarnedByTheRouteAreEnteredAndCleared)
{
    Use(SaveOf({ { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10300, 10200 } }, { 10000, 10100, 10200, 10300 }, 10300));
    // Tells CheckEpilougePopup which chapter's epilogues to examine.
    m_Story->runningChapter = 1;
    m_Data.CheckEpilougePopup();
    EXPECT_TRUE(m_Data.IsClearEpisodeData(10800));
    EXPECT_FALSE(m_Data.IsEnterEpisodeData(10900)) << "10250 is not on the route";
    // The epilogue gets a record but changes neither the route nor the current episode, so the
    // player goes on from 10300.
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200, 10300 }));
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10300);
    EXPECT_EQ(Written(), Save());

    // The epilogue's record was added last, so back() is 10800. The value 7 would be overwritten
    // if the epilogue were cleared again.
    Save().STORY_DATA.EPISODE_DATA.back().CLEAR_DT = 7;
    m_Data.CheckEpilougePopup();
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10800).CLEAR_DT, 7) << "a cleared epilogue is not played again";

    // Called directly, this enters and clears the epilogue without asking for its conditions;
    // 10250 is still not on the route.
    m_Data.SetEpilogueData(10900);
    EXPECT_TRUE(m_Data.IsClearEpisodeData(10900));
}

}

namespace {

TEST(ProgressStartUp, TheTableRulesReadTheLoadedSave)
{
    testing_support::TestRuntime runtime;
    table_test::InstallScriptFiles();
    DataManager& data = DataManager::Instance();
    data.Initialization();
    // Loading has to finish before anything is read: the test waits for the save work, then steps
    // the game once, and only then expects the user data.
    ASSERT_TRUE(data.WaitForSaves(testing_support::kTHREAD_WAIT));
    runtime.Step();
    ASSERT_TRUE(data.HasUserData());
    // The reference is taken before the episodes below are entered and cleared, yet it reports
    // them, so the interface reads the live save and not a copy made at start-up.
    ITableProgress const& progress = TableManager::Instance().GetProgress();
    EXPECT_EQ(progress.GetCurrentRoute(), std::vector<int> { 10000 });
    EXPECT_EQ(progress.GetCurrentEpisodeIndex(), 10000);
    data.SetEnterStory(10100, DataManager::kSTORY_ENTER_TYPE::Auto);
    data.SetClearStory(10100, 10200);
    EXPECT_TRUE(progress.IsClearEpisodeData(10100));
    EXPECT_TRUE(progress.IsOnCurrentRoute(10100));
}

}
