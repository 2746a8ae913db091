/*
 * Checks the state StoryDataManager keeps for the running episode: its node and chapter, favor
 * rows and subtitles, the queues of waiting nodes and cutscenes, the found spots, and the object
 * that finishes an episode. Tests go through the manager's single instance, so a call sees what
 * earlier calls in the same test left there. The fixtures differ in where data comes from: the
 * demo story's content folder, subtitle files written by the test, or a progress setup with the
 * story view plugged in. That last setup shows the progress rules reading the same running
 * episode.
 */
#include "tests/game/ProgressTestSupport.h"
#include "tests/game/TableTestSupport.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryDataProgressStory.h"
#include "game/story/FinishChapterLastVideo.h"
#include "game/story/FinishChat.h"
#include "game/story/FinishDefaultVideo.h"
#include "game/story/FinishEndingVideo.h"
#include "game/story/FinishEpilogueVideo.h"
#include "game/story/FinishObject.h"
#include "game/story/FinishSelectVideo.h"
#include "game/story/FinishStoryLastVideo.h"

#include <typeindex>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Type = ChapterIndividualSeqData::kTYPE;

// Makes a node that needs no table row, with INDEX and TYPE set and the other fields left at their
// defaults. Own takes the data by move and hands back a handle like the ones from a table lookup.
StoryNode NodeOf(int index, Type type = Type::Nomal)
{
    ChapterIndividualSeqData node;
    node.INDEX = index;
    node.TYPE = type;
    return StoryNodes::Own(std::move(node));
}

// Reduces the lines to their INDEX values in list order, so one comparison checks which lines are
// there and how they are ordered.
std::vector<int> LineIndices(StoryDataManager::ScriptLines const& lines)
{
    std::vector<int> out;
    for (auto const& line : lines)
        out.push_back(line->INDEX);
    return out;
}

// The running episode over the demo story's tables and subtitles.
class StoryData : public testing::Test {
protected:
    testing_support::TestRuntime m_Runtime;
    // Declared after m_Runtime because members are initialized in this order: the runtime is up
    // before the progress is installed. The reference owns nothing.
    table_test::FakeProgress& m_Progress { table_test::InstallProgress() };

    void SetUp() override
    {
        // The order counts: the tables are loaded through the bundle source, so it must be set
        // before LoadDefaultBundles. The source is checked first because the move leaves this
        // pointer empty, and a fatal failure here skips the test body.
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        ASSERT_TRUE(source);
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        TableManager::Instance().LoadDefaultBundles();
    }

    StoryDataManager& Story() { return StoryDataManager::Instance(); }
};

TEST_F(StoryData, AnEpisodeBringsItsFavorChangesAndSubtitles)
{
    // Before the first SetStoryData the manager already stands on an empty node with INDEX 0 in
    // chapter 0, and the reward list is a valid, empty one. Callers can dereference both without a
    // null check.
    EXPECT_EQ(Story().CurrentData()->INDEX, 0);
    EXPECT_EQ(Story().ChapterIndex(), 0);
    EXPECT_TRUE(Story().GetRewardData()->empty());

    StoryNode const first = StoryNodes::Get(10000);
    ASSERT_EQ(first->INDEX, 10000);
    Story().SetStoryData(first, 1);
    // Handles compare by object, so this asks for the very node passed in and not for an equal
    // copy.
    EXPECT_EQ(Story().CurrentData(), first);
    EXPECT_EQ(Story().ChapterIndex(), 1);
    EXPECT_EQ(Story().GetVideoFileName(), "EPISODE_1_01");
    // Fatal on a wrong size, because the next line reads the first element.
    ASSERT_EQ(Story().GetRewardData()->size(), 2u);
    EXPECT_EQ(Story().GetRewardData()->at(0).CHAR_CODE, 2);
    auto const lines = Story().GetStoryScriptData();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()->INDEX, 1);

    // A chat node's clip has no subtitle file: it plays without subtitles.
    Story().SetStoryData(StoryNodes::Get(10300), 1);
    EXPECT_EQ(Story().CurrentData()->TYPE, Type::Chat);
    EXPECT_TRUE(Story().GetStoryScriptData().empty());
}

TEST_F(StoryData, ChapterZeroKeepsTheChapterBefore)
{
    Story().SetStoryData(StoryNodes::Get(10000), 1);
    // Chapter 0 means "no chapter given": the node changes to 19900 while the chapter stays 1. The
    // next call passes 2 and does change it.
    Story().SetStoryData(NodeOf(19900, Type::Epilogue), 0);
    EXPECT_EQ(Story().ChapterIndex(), 1);
    EXPECT_EQ(Story().CurrentData()->INDEX, 19900);
    Story().SetStoryData(StoryNodes::Get(20000), 2);
    EXPECT_EQ(Story().ChapterIndex(), 2);
    // A null node is replaced by the empty node, so CurrentData never hands out null here.
    Story().SetStoryData(nullptr, 0);
    EXPECT_EQ(Story().CurrentData()->INDEX, 0) << "no node plays as the empty node";
}

TEST_F(StoryData, NodesAreQueuedOncePerObject)
{
    StoryNode const looked = StoryNodes::Get(1, 10400);
    StoryNode const again = StoryNodes::Get(1, 10400);
    EXPECT_EQ(looked, again) << "a table node is always the same row";
    // Own makes a second object with the same contents. It tells identity from equality in the
    // queue checks below.
    StoryNode const copy = StoryNodes::Own(*looked);
    StoryNode const other = StoryNodes::Get(1, 10500);

    EXPECT_TRUE(Story().IsEmptyIndividualSeqQueue());
    // Six handles are offered, counting the null after the loop, and three stay: looked, copy and
    // other. The repeats of looked are dropped because they are the same object, and null is
    // ignored. The first arrival decides the place in the queue.
    for (StoryNode const& node : { looked, again, copy, other, looked })
        Story().EnqueueIndividualSeqQueue(node);
    Story().EnqueueIndividualSeqQueue(nullptr);

    EXPECT_EQ(Story().DequeueIndividualSeqQueue(), looked);
    EXPECT_EQ(Story().DequeueIndividualSeqQueue(), copy) << "same INDEX, another object";
    EXPECT_EQ(Story().DequeueIndividualSeqQueue(), other);
    EXPECT_TRUE(Story().IsEmptyIndividualSeqQueue());

    // An empty queue answers with an empty node instead of null. Since each one is a new object,
    // "nothing left" has to be recognized by INDEX 0 or by asking the queue, not by comparing
    // handles.
    StoryNode const none = Story().DequeueIndividualSeqQueue();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->INDEX, 0);
    EXPECT_NE(none, Story().DequeueIndividualSeqQueue()) << "each empty node is new";
    // A lookup of an index without a row follows the same rule: an empty node, new on each call.
    EXPECT_EQ(StoryNodes::Get(1, 12345)->INDEX, 0);
    EXPECT_NE(StoryNodes::Get(1, 12345), StoryNodes::Get(1, 12345));

    Story().EnqueueIndividualSeqQueue(looked);
    Story().ClearIndividualSeqQueue();
    EXPECT_TRUE(Story().IsEmptyIndividualSeqQueue());
}

TEST_F(StoryData, ASubtitleLineOutlivesItsList)
{
    Story().SetStoryData(StoryNodes::Get(10000), 1);
    // The handle is held by value, so it shares ownership of the line and does not depend on the
    // list it came from. The text is copied as well, to have something independent to compare with
    // later.
    StoryDataManager::ScriptLine const shown = Story().GetStoryScriptData().front();
    std::string const text = shown->SCRIPT.ENGLISH;
    ASSERT_FALSE(text.empty());

    // Two ways of replacing the list: reading another clip's subtitles, then moving to a chat node
    // that has none. A line still on screen must survive both unchanged.
    Story().ParseScriptData("EPISODE_1_04");
    Story().SetStoryData(StoryNodes::Get(10300), 1);
    EXPECT_EQ(shown->INDEX, 1);
    EXPECT_EQ(shown->SCRIPT.ENGLISH, text);
}

TEST_F(StoryData, CutScenesAndFoundSpots)
{
    EXPECT_TRUE(Story().IsEmptyCutsceneQueue());
    // For cutscene codes 0 means that nothing waits, so it cannot serve as a real code.
    EXPECT_EQ(Story().DequeueCutsceneQueue(), 0);
    for (int code : { 2200, 2503, 2200 })
        Story().EnqueueCutsceneQueue(code);
    // 2200 was queued twice but comes out once, at its first place: 2200, 2503, then 0 for the
    // empty queue.
    EXPECT_EQ(Story().DequeueCutsceneQueue(), 2200);
    EXPECT_EQ(Story().DequeueCutsceneQueue(), 2503);
    EXPECT_EQ(Story().DequeueCutsceneQueue(), 0);

    Story().AddSearchObject(3);
    // Adding a spot again changes nothing; the found spots behave as a set until they are cleared.
    Story().AddSearchObject(3);
    Story().AddSearchObject(5);
    EXPECT_TRUE(Story().IsSearchObject(3));
    EXPECT_TRUE(Story().IsSearchObject(5));
    EXPECT_FALSE(Story().IsSearchObject(4));
    Story().ClearSearchObject();
    EXPECT_FALSE(Story().IsSearchObject(3));
}

TEST_F(StoryData, EveryEpisodeTypeHasItsOwnFinish)
{
    struct Case {
        Type type;
        std::type_index strategy;
    };
    for (Case const c : {
             Case { Type::Nomal, typeid(FinishDefaultVideo) },
             Case { Type::Thumbnail, typeid(FinishDefaultVideo) },
             Case { Type::Select, typeid(FinishSelectVideo) },
             Case { Type::Object, typeid(FinishObject) },
             Case { Type::Chat, typeid(FinishChat) },
             Case { Type::ChapterFinish, typeid(FinishChapterLastVideo) },
             Case { Type::MainStoryFinish, typeid(FinishStoryLastVideo) },
             Case { Type::Epilogue, typeid(FinishEpilogueVideo) },
             Case { Type::Ending, typeid(FinishEndingVideo) },
         }) {
        // Kept as a reference on purpose: typeid on a reference to a polymorphic object gives its
        // real class, while a pointer would give the declared type for every case.
        auto& strategy = Story().GetStoryFinishStrategy(c.type);
        EXPECT_EQ(std::type_index(typeid(strategy)), c.strategy) << static_cast<int>(c.type);
    }
    // Nomal and Thumbnail share a class but not an object, so anything one strategy remembers is
    // not seen through the other.
    EXPECT_NE(&Story().GetStoryFinishStrategy(Type::Nomal), &Story().GetStoryFinishStrategy(Type::Thumbnail)) << "one object each";
    // Without an argument the strategy follows the running node; 10900 is of type ChapterFinish.
    Story().SetStoryData(StoryNodes::Get(10900), 1);
    EXPECT_EQ(&Story().GetStoryFinishStrategy(), &Story().GetStoryFinishStrategy(Type::ChapterFinish)) << "the running node's own";
}

TEST_F(StoryData, ARestartStartsFromNothing)
{
    // Fills the node, both queues and the found spots, so the checks after the restart have
    // something that could have been left over. The two assertions make sure the state was really
    // there.
    Story().SetStoryData(StoryNodes::Get(10000), 1);
    Story().EnqueueIndividualSeqQueue(StoryNodes::Get(10400));
    Story().EnqueueCutsceneQueue(2200);
    Story().AddSearchObject(3);
    ASSERT_EQ(Story().CurrentData()->INDEX, 10000);
    ASSERT_FALSE(Story().IsEmptyCutsceneQueue());

    // A fresh state, whatever address the new manager gets.
    Story().DisposeObject();
    // Has to be asked before Story() is called again, because Instance() would create the new
    // manager.
    EXPECT_FALSE(StoryDataManager::HasInstance());
    StoryDataManager& fresh = Story();
    EXPECT_EQ(fresh.CurrentData()->INDEX, 0);
    EXPECT_EQ(fresh.ChapterIndex(), 0);
    EXPECT_TRUE(fresh.GetRewardData()->empty());
    EXPECT_TRUE(fresh.IsEmptyIndividualSeqQueue());
    EXPECT_TRUE(fresh.IsEmptyCutsceneQueue());
    EXPECT_FALSE(fresh.IsSearchObject(3));
}

// Subtitle files written by the test.
class StorySubtitles : public testing::Test {
protected:
    testing_support::TestRuntime m_Runtime;
    // Shared with the installed source, so a test can still add or replace files after the setup.
    std::shared_ptr<table_test::ScriptFiles> m_Files { table_test::InstallScriptFiles() };
};

TEST_F(StorySubtitles, LinesOfIndexZeroAreReadButNeverShown)
{
    m_Files->Set("Scripts/Story/CLIP", R"([
        { "INDEX": 1, "SCRIPT": { "ENGLISH": "one" }, "TIME": { "SHOW": 0.5, "HIDE": 1 } },
        { "INDEX": 0, "SCRIPT": { "ENGLISH": "hidden" }, "TIME": { "SHOW": 1, "HIDE": 2 } },
        { "INDEX": 3, "SCRIPT": { "ENGLISH": "three" }, "TIME": { "SHOW": 2, "HIDE": 3 } }
    ])");
    StoryDataManager& story = StoryDataManager::Instance();
    // Parsing returns what was read, the 0 included, while GetStoryScriptData filters it out: 1,
    // 0, 3 against 1, 3. Code that shows subtitles has to take the filtered list.
    EXPECT_EQ(LineIndices(story.ParseScriptData("CLIP")), (std::vector<int> { 1, 0, 3 }));
    EXPECT_EQ(LineIndices(story.GetStoryScriptData()), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(story.CurrentData()->INDEX, 0) << "the node stays";

    // Empty text, an empty array and broken JSON all end in an empty list. The first of them comes
    // right after a good read of three lines, none of which may be returned again.
    for (std::string const text : { "", "[]", "{ not json" }) {
        m_Files->Set("Scripts/Story/CLIP", text);
        EXPECT_TRUE(story.ParseScriptData("CLIP").empty()) << text;
    }
    // A clip without a subtitle file is treated like an empty one and raises no error.
    EXPECT_TRUE(story.ParseScriptData("MISSING").empty());
    EXPECT_TRUE(story.GetStoryScriptData().empty());
}

// The default story view with a story always playing, as the director would say during an episode.
class PlayingStoryView : public StoryDataProgressStory {
public:
    bool IsPlay() const override { return true; }
};

// The progress rules reach the running episode through the default story view.
class StoryDataProgress : public progress_testing::ProgressTest {
protected:
    // Borrowed: the view is owned by m_Data once SetUp has handed it over.
    StoryDataProgressStory* m_View { nullptr };

    void SetUp() override
    {
        ProgressTest::SetUp();
        auto view = std::make_unique<PlayingStoryView>();
        // The raw pointer is taken before the move, since view is null afterwards.
        m_View = view.get();
        m_Data.SetProgressStory(std::move(view));
    }
};

TEST_F(StoryDataProgress, AlbumItemsWonDuringAStoryWaitInItsQueue)
{
    // These reads must come before the first Instance() call. Without a manager the view answers
    // with chapter 0 and "not found".
    EXPECT_EQ(m_View->GetRunningChapterIndex(), 0);
    EXPECT_FALSE(m_View->IsSearchObject(3));
    EXPECT_FALSE(StoryDataManager::HasInstance()) << "a read creates nothing";

    Use(progress_testing::SaveOf({}));
    // Won twice during a story, the code waits once in the cutscene queue, and the view's own
    // reward list stays empty because IsPlay is true.
    m_Data.AddItemQty(1001, 1);
    m_Data.AddItemQty(1001, 1);
    StoryDataManager& story = StoryDataManager::Instance();
    EXPECT_EQ(story.DequeueCutsceneQueue(), 1001);
    EXPECT_TRUE(story.IsEmptyCutsceneQueue()) << "each code waits once";
    EXPECT_TRUE(m_View->albumRewards.empty());

    // The view keeps no copy: a chapter and a spot set on the manager are visible at once through
    // the view and through the table progress.
    story.SetStoryData(NodeOf(20000), 2);
    story.AddSearchObject(3);
    EXPECT_EQ(m_View->GetRunningChapterIndex(), 2);
    EXPECT_TRUE(m_View->IsSearchObject(3));
    EXPECT_EQ(m_Tables.GetProgress().GetRunningChapterIndex(), 2) << "the table rules see it too";
}

TEST(StoryDataView, TheDataManagerStartsWithIt)
{
    testing_support::TestRuntime runtime;
    // The pointer form of dynamic_cast gives null when the view is of another class, so the
    // comparison checks the class without throwing.
    EXPECT_NE(dynamic_cast<StoryDataProgressStory*>(&DataManager::Instance().GetProgressStory()), nullptr);
}

}
