/*
 * Checks TableManager from two sides: against the built story packs and against small script files
 * that a test can replace. DemoTables compares what the manager loaded with the same tables read
 * directly through TestContent, while FixtureTables pins down exact answers, load order, misses
 * and reloads. Control runs from a bundle source or script files, through LoadDefaultBundles, into
 * the lookups. The manager is a singleton and several lookups also consult FakeProgress, so a test
 * must arrange its files before loading and its progress before the lookup that reads it.
 */
#include "tests/game/TableTestSupport.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "game/constants/Constants.h"
#include "game/manager/LocalContentBundleSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using table_test::FakeProgress;
using testing_support::TestContent;
using testing_support::TestRuntime;

// Projects one int field out of a row list by pointer to member. Row order is kept, so comparing
// the result with a vector checks which rows came back and also their order.
std::vector<int> Indices(auto const& rows, auto member)
{
    std::vector<int> out;
    for (auto const& row : rows)
        out.push_back(row.*member);
    return out;
}

// A table that cannot be read and one that is not an array both count as 0, the same as an empty
// table. A size comparison alone therefore cannot tell missing content from empty content, which
// is why some tests also ask for non-empty lists.
std::size_t RowCount(std::string_view path)
{
    auto table = TestContent::ReadTable(path);
    return table && table->is_array() ? table->size() : 0;
}

// The demo story, read from the packs the build made, through the game's own bundle road.
class DemoTables : public testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so the runtime exists
    // before the fake progress is installed and before the manager is fetched, and it outlives
    // both references.
    TestRuntime m_Runtime;
    FakeProgress& m_Progress { table_test::InstallProgress() };
    TableManager& m_Tables { TableManager::Instance() };

    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a manager without its packs.
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->BundleFolder(), TestContent::BundleFolder());
        // The folder comparison has to come before this move, because the pointer is empty
        // afterwards. The source must in turn be in place before loading, since the manager gets
        // its tables through it.
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        m_Tables.LoadDefaultBundles();
    }
};

TEST_F(DemoTables, EveryTableOfTheStoryLoads)
{
    // NONE works as "no filter": the expected size is the row count of the whole table, not of one
    // kind of chapter.
    EXPECT_EQ(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::NONE).size(), RowCount("Scripts/Chapter/CHAPTER_SEQ"));
    // Without this guard an empty detail list would skip the loop below and pass unnoticed.
    ASSERT_FALSE(m_Tables.GetChapterDetailSeqList().empty());
    for (auto const& detail : m_Tables.GetChapterDetailSeqList()) {
        EXPECT_EQ(detail->SEQ_DATA.size(), RowCount(TableManager::GetChapterSeqPath(detail->CHAPTER))) << detail->CHAPTER;
        EXPECT_EQ(detail->POSITION_DATA.size(), RowCount(TableManager::GetChapterMapPath(detail->CHAPTER))) << detail->CHAPTER;
        // If a chapter's node table were missing, the size comparison would still hold as 0 == 0.
        // Nodes are therefore demanded separately; positions are not, so a chapter without a map
        // passes.
        EXPECT_FALSE(detail->SEQ_DATA.empty()) << detail->CHAPTER;
    }
    EXPECT_EQ(m_Tables.GetObjectDataList().size(), RowCount("Scripts/OBJECT"));
    // Positions live in one table per object, named after its INDEX. An object without such a
    // table matches as 0 positions on both sides.
    for (auto const& object : m_Tables.GetObjectDataList())
        EXPECT_EQ(m_Tables.GetObjectPositionData(object.INDEX).size(), RowCount("Scripts/ObjectPos/OBJECT_" + std::to_string(object.INDEX)));
    EXPECT_EQ(m_Tables.GetAchieveDatas().size(), RowCount("Scripts/ACHIEVEMENT"));
    EXPECT_EQ(m_Tables.GetChapterRewardDatas().size(), RowCount("Scripts/CHAPTER_REWARD"));
    // Keeps the achievement comparison from passing as 0 == 0.
    EXPECT_FALSE(m_Tables.GetAchieveDatas().empty());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty problem list.
    EXPECT_TRUE(m_Runtime.Problems().empty()) << m_Runtime.Problems().front();
}

TEST_F(DemoTables, LookupsAnswerFromTheStory)
{
    // Every row answers its own key.
    for (auto const& row : *TestContent::ReadTable("Scripts/ENDING"))
        EXPECT_EQ(static_cast<int>(m_Tables.GetEndingData(row["INDEX"]).TYPE), row["TYPE"].get<int>());
    for (auto const& row : *TestContent::ReadTable("Scripts/ALBUM"))
        EXPECT_EQ(m_Tables.GetAlbumData(row["INDEX"].get<int>())->CUTSCENE_IMAGE, row["CUTSCENE_IMAGE"].get<std::string>());
    for (auto const& row : *TestContent::ReadTable("Scripts/PROFILE"))
        EXPECT_EQ(m_Tables.GetProfileData(row["CHAR_CODE"]).IMAGE_NAME, row["IMAGE_NAME"].get<std::string>());
    for (auto const& row : *TestContent::ReadTable("Scripts/RANKING"))
        EXPECT_EQ(m_Tables.GetRankingData(row["CHAR_CODE"]).UNLOCK.size(), row["UNLOCK"].size());
    // Goes through the chapters and their nodes to check two routes back to a node: its INDEX
    // alone must give the chapter, and chapter plus INDEX must give the same node.
    for (auto const& chapter : m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::NONE))
        for (auto const& node : m_Tables.GetChapterIndividualSeqDataList(chapter.INDEX)) {
            EXPECT_EQ(TableManager::GetChapterIndexByEpisodeIndex(node.INDEX), chapter.INDEX);
            EXPECT_EQ(m_Tables.GetChapterIndividualSeqData(chapter.INDEX, node.INDEX).VIDEO_FILE, node.VIDEO_FILE);
        }
    for (auto const& detail : m_Tables.GetChapterDetailSeqList())
        for (auto const& position : detail->POSITION_DATA) {
            // Also a rule for the content itself: a map position must carry the same TYPE as the
            // node with its INDEX, because the two come from separate tables.
            EXPECT_EQ(m_Tables.GetChapterPositionData(detail->CHAPTER, position.INDEX).X, position.X);
            EXPECT_EQ(m_Tables.GetChapterIndividualSeqData(detail->CHAPTER, position.INDEX).TYPE, position.TYPE) << position.INDEX;
        }

    // From here on the expected values are fixed facts of the demo story, so editing those rows in
    // the content means editing these numbers too.
    EXPECT_EQ(m_Tables.GetChapterIndividualSeqData(1, 10000).INDEX, Constants::CHPATER1_FIRST_INDEX);
    EXPECT_EQ(Indices(m_Tables.GetChatListData(10300).CHARACTER, &IndexData::INDEX), (std::vector<int> { 2, 99 }));
    EXPECT_EQ(m_Tables.GetObjectDataList(20100).size(), 3u);
    EXPECT_EQ(m_Tables.GetObjectData(200).NEXT.size(), 4u);
    EXPECT_EQ(m_Tables.GetNextActionData(200, 201).TYPE, NextActionData::kTYPE::ZOOM);
    // The first episode's favor comes from its exception row; a chosen episode's from its choice.
    EXPECT_FALSE(m_Tables.GetFavorRewardData(10000).empty());
    EXPECT_EQ(m_Tables.GetSelectDataByEpisodeIndex(10300).INDEX, 1001);
    // Asking by 10400 also returns 1001, the row found for 10300 above: the lookup answers with
    // the whole group of the matching choice, not just the row that leads to the episode.
    EXPECT_EQ(Indices(m_Tables.GetSameGroupListByNextEpisode(10400), &SelectData::INDEX), (std::vector<int> { 1001, 1002 }));
    EXPECT_EQ(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING).size(), 6u);
    EXPECT_EQ(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::CHAPTER).size(), 3u);

    // A chat character of two episodes is read once; its lines of this episode come back.
    auto lines = m_Tables.GetChatScriptDataList(99, 30100);
    // std::all_of is true for an empty range, so the emptiness check is what gives the next
    // expectation its meaning.
    EXPECT_FALSE(lines.empty());
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](ChatScriptData const& l) { return l.EPISODE_INDEX == 30100; }));
}

// Runs the manager on replaceable script files instead of the built packs. The test keeps its own
// handle on them, so it can override a table with Set and read in asked which paths were
// requested.
class FixtureTables : public testing::Test {
protected:
    TestRuntime m_Runtime;
    std::shared_ptr<table_test::ScriptFiles> m_Files { table_test::InstallScriptFiles() };
    FakeProgress& m_Progress { table_test::InstallProgress() };
    TableManager& m_Tables { TableManager::Instance() };

    // Only supplies the files. Loading is left to the tests, because some replace tables first and
    // one looks at the manager before a load.
    void SetUp() override { m_Files->AddFolder(table_test::FixtureFolder("Lookups")); }
};

// The order follows from dependencies: chapter rows name the chapter tables, object rows name the
// position tables, and chat rows come before the chat scripts. The whole vector is compared, so an
// extra, repeated or swapped request fails. Chapter 11 is asked for both of its tables although it
// ends up with no nodes.
TEST_F(FixtureTables, TablesAreReadInTheFixedOrder)
{
    m_Tables.LoadDefaultBundles();
    std::vector<std::string> const expected { "Scripts/Chapter/CHAPTER_SEQ", "Scripts/SELECT_EPISODE", "Scripts/Chapter/CHAPTER03_SEQ",
        "Scripts/Map/CHAPTER_03", "Scripts/Chapter/CHAPTER10_SEQ", "Scripts/Map/CHAPTER_10", "Scripts/Chapter/CHAPTER11_SEQ",
        "Scripts/Map/CHAPTER_11", "Scripts/OBJECT", "Scripts/ObjectPos/OBJECT_300", "Scripts/ObjectPos/OBJECT_301",
        "Scripts/ObjectPos/OBJECT_302", "Scripts/CHAT_LIST", "Scripts/SELECT_CHAT", "Scripts/Chat/CHAT_SCRIPT_2",
        "Scripts/Chat/CHAT_SCRIPT_4", "Scripts/PROFILE", "Scripts/ALBUM", "Scripts/ACHIEVEMENT", "Scripts/RANKING",
        "Scripts/CHAPTER_REWARD", "Scripts/ENDING" };
    EXPECT_EQ(m_Files->asked, expected);
}

TEST_F(FixtureTables, ChapterNumbersAndPaths)
{
    // Single-digit chapters are padded to two digits, so 3 becomes 03 while 10 stays as it is. The
    // node path has its suffix after the number; the map path ends with the number.
    EXPECT_EQ(TableManager::GetChapterSeqPath(3), "Scripts/Chapter/CHAPTER03_SEQ");
    EXPECT_EQ(TableManager::GetChapterMapPath(3), "Scripts/Map/CHAPTER_03");
    EXPECT_EQ(TableManager::GetChapterSeqPath(10), "Scripts/Chapter/CHAPTER10_SEQ");
    EXPECT_EQ(TableManager::GetChapterMapPath(10), "Scripts/Map/CHAPTER_10");
    // The first episode is the chapter times 10000, so 11 gives 110000. Chapters outside the
    // accepted range, here 12, 0 and -1, give 0, which stands for no episode.
    struct Case {
        int chapter;
        int first;
    } const cases[] { { 1, 10000 }, { 3, 30000 }, { 11, 110000 }, { 12, 0 }, { 0, 0 }, { -1, 0 } };
    for (auto const& c : cases)
        EXPECT_EQ(TableManager::GetChapterFirstEpisodeIndex(c.chapter), c.first) << c.chapter;
    // The inverse is a division that drops the remainder: 30401 / 10000 is 3, and 110000 / 10000
    // is 11.
    EXPECT_EQ(TableManager::GetChapterIndexByEpisodeIndex(30401), 3);
    EXPECT_EQ(TableManager::GetChapterIndexByEpisodeIndex(110000), 11);
}

TEST_F(FixtureTables, MissesGiveEmptyRowsListsOrNothing)
{
    // A miss shows itself in one of three ways, depending on the lookup: a default row with a zero
    // key, an empty list, or a result that tests false. Callers have to check the form that their
    // lookup uses.
    m_Tables.LoadDefaultBundles();
    EXPECT_EQ(m_Tables.GetChapterSeqData(4).INDEX, 0);
    EXPECT_TRUE(m_Tables.GetChapterSeqData(4).AFFECTION.empty());
    EXPECT_TRUE(m_Tables.GetChapterIndividualSeqDataList(4).empty());
    // Chapter 3 is loaded here, so this is a miss on the node and not on the chapter.
    ChapterIndividualSeqData const node = m_Tables.GetChapterIndividualSeqData(3, 31111);
    EXPECT_EQ(node.INDEX, 0);
    EXPECT_TRUE(node.NEXT.empty() && node.IF.empty() && node.REWARD.empty());
    // A default node has no conditions, so it counts as enterable. Whether a node exists must be
    // read from its INDEX, not from IsPossibleEnter.
    EXPECT_TRUE(node.IsPossibleEnter());
    EXPECT_TRUE(m_Tables.GetChapterEpilougeSeqData(4).empty());
    EXPECT_EQ(m_Tables.GetChapterEpilougeNumber(4), 0);
    EXPECT_TRUE(m_Tables.GetChapterPositionDataList(4).empty());
    // Node and map tables are looked up separately: 30400 is a node of chapter 3 but has no
    // position. The default TYPE is an ordinary value, so only INDEX 0 reveals the miss.
    ChapterPositionData const position = m_Tables.GetChapterPositionData(3, 30400);
    EXPECT_EQ(position.INDEX, 0);
    EXPECT_EQ(position.TYPE, ChapterIndividualSeqData::kTYPE::Nomal);
    EXPECT_TRUE(m_Tables.GetSelectDataListByGroupCode(1).empty());
    EXPECT_EQ(m_Tables.GetSelectDataByEpisodeIndex(39999).INDEX, 0);
    EXPECT_TRUE(m_Tables.GetSelectDataByEpisodeIndex(39999).IF.empty());
    EXPECT_TRUE(m_Tables.GetSameGroupListByNextEpisode(39999).empty());
    EXPECT_TRUE(m_Tables.GetFavorRewardData(39999).empty());
    EXPECT_TRUE(m_Tables.GetObjectDataList(1).empty());
    EXPECT_EQ(m_Tables.GetObjectData(999).INDEX, 0);
    // -1 means "not counted yet", as distinct from a real count of 0.
    EXPECT_EQ(m_Tables.GetObjectData(999).m_RequiredCount, -1);
    EXPECT_TRUE(m_Tables.GetObjectPositionData(999).empty());
    EXPECT_EQ(m_Tables.GetNextActionData(999, 1).NEXT_INDEX, 0);
    EXPECT_EQ(m_Tables.GetChatListData(1).EPISODE_INDEX, 0);
    EXPECT_TRUE(m_Tables.GetChatScriptDataList(9, 30100).empty());
    EXPECT_TRUE(m_Tables.GetChatSelectDataList(1).empty());
    EXPECT_EQ(m_Tables.GetProfileData(9).CHAR_CODE, 0);
    EXPECT_TRUE(m_Tables.GetAlbumDatas(9).empty());
    EXPECT_FALSE(m_Tables.GetAlbumData(1));
    // With two arguments both must match: album row 2001 exists for character 2, as the next line
    // shows, but not for character 3.
    EXPECT_FALSE(m_Tables.GetAlbumData(3, 2001));
    EXPECT_EQ(m_Tables.GetAlbumData(2, 2001)->INDEX, 2001);
    EXPECT_FALSE(m_Tables.GetAchieveData("NONE"));
    EXPECT_EQ(m_Tables.GetAchieveData("ACH_A")->REWARD, 2);
    EXPECT_EQ(m_Tables.GetRankingData(9).CHAR_CODE, 0);
    EXPECT_FALSE(m_Tables.GetChapterRewardData(9));
    EXPECT_TRUE(m_Tables.GetChapterRewardDatas(4).empty());
    EXPECT_EQ(m_Tables.GetEndingData(1).TYPE, EndingData::kTYPE::None);
    // A chapter row without tables of its own gets an empty detail; one without a map, no positions.
    EXPECT_TRUE(m_Tables.GetChapterIndividualSeqDataList(11).empty());
    EXPECT_EQ(m_Tables.GetChapterIndividualSeqDataList(10).size(), 1u);
    EXPECT_TRUE(m_Tables.GetChapterPositionDataList(10).empty());
    // Chapters 3, 10 and 11 each have a detail, including 11 with its empty node list.
    EXPECT_EQ(m_Tables.GetChapterDetailSeqList().size(), 3u);
}

TEST_F(FixtureTables, NothingLoadedOrNoBundleAnswersEmpty)
{
    // These answers are asked for before a load. They need a manager that holds nothing from an
    // earlier test, although it is a singleton.
    EXPECT_TRUE(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::NONE).empty());
    EXPECT_EQ(m_Tables.GetChapterIndividualSeqDataByCurrentEpisodeIndex().INDEX, 0);
    EXPECT_FALSE(m_Tables.IsNewAlbume());
    // Takes the source away altogether; loading must then finish with empty lists instead of
    // failing.
    Varnock::ResourceManager::Instance().SetBundleSource(nullptr);
    m_Tables.LoadDefaultBundles();
    EXPECT_TRUE(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::NONE).empty());
    EXPECT_TRUE(m_Tables.GetAchieveDatas().empty());
    EXPECT_TRUE(m_Tables.GetChapterDetailSeqList().empty());
}

TEST_F(FixtureTables, BrokenOrEmptyTablesLoadAsEmptyLists)
{
    // Four kinds of damage, set before loading so that they replace the fixture's tables: no text
    // at all, an object where an array belongs, an array with an element that is no record, and
    // text that breaks off.
    m_Files->Set("Scripts/ENDING", "");
    m_Files->Set("Scripts/ALBUM", "{\"INDEX\": 1}");
    m_Files->Set("Scripts/RANKING", "[{\"CHAR_CODE\": 2}, 3]");
    m_Files->Set("Scripts/PROFILE", "[{\"CHAR_CODE\": 2");
    m_Tables.LoadDefaultBundles();
    EXPECT_EQ(m_Tables.GetEndingData(100000).INDEX, 0);
    EXPECT_FALSE(m_Tables.GetAlbumData(1));
    // One bad element costs the whole table: the row for character 2 was well formed, yet it is
    // not kept.
    EXPECT_EQ(m_Tables.GetRankingData(2).CHAR_CODE, 0);
    EXPECT_EQ(m_Tables.GetProfileData(2).CHAR_CODE, 0);
    // The damage stays within its own table; the chapter rows still load.
    EXPECT_EQ(m_Tables.GetChapterSeqData(3).INDEX, 3);
}

TEST_F(FixtureTables, ChapterRowsAndNodes)
{
    m_Tables.LoadDefaultBundles();
    ChapterSeqData const chapter = m_Tables.GetChapterSeqData(3);
    EXPECT_EQ(chapter.GetAffectionMax(), 10);
    EXPECT_EQ(chapter.IF.QTY, 5);
    // Chapter 10 is missing from this list because its row is an ENDING, which the next line picks
    // up.
    EXPECT_EQ(Indices(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::CHAPTER), &ChapterSeqData::INDEX), (std::vector<int> { 3, 11 }));
    EXPECT_EQ(m_Tables.GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING).at(0).LOG_NAME, "clear_10");
    // The result follows the order of the indices handed in, not that of the table, and leaves out
    // those without a node: 30300, 39999, 30000 becomes 30300, 30000.
    EXPECT_EQ(Indices(m_Tables.GetChapterIndividualSeqDataList(3, { { 30300 }, { 39999 }, { 30000 } }), &ChapterIndividualSeqData::INDEX),
        (std::vector<int> { 30300, 30000 }));
    EXPECT_EQ(Indices(m_Tables.GetChapterEpilougeSeqData(3), &ChapterIndividualSeqData::INDEX), (std::vector<int> { 30800, 30900 }));
    EXPECT_EQ(m_Tables.GetChapterEpilougeNumber(3), 2);
    // Map keys in any order.
    ChapterPositionData const position = m_Tables.GetChapterPositionData(3, 30100);
    EXPECT_FLOAT_EQ(position.X, 60.0f);
    EXPECT_FLOAT_EQ(position.Y, 40.0f);
    EXPECT_FLOAT_EQ(m_Tables.GetChapterPositionDataList(3).at(0).X, -100.5f);

    // The current episode is read from the progress at each call, so changing it needs no reload.
    // 30200 / 10000 leads to chapter 3.
    m_Progress.currentEpisode = 30200;
    EXPECT_EQ(m_Tables.GetChapterDataByCurrentEpisodeIndex().INDEX, 3);
    EXPECT_EQ(m_Tables.GetChapterIndividualSeqDataByCurrentEpisodeIndex().INDEX, 30200);
    // 40000 belongs to chapter 4, which has no row, so the default row comes back.
    m_Progress.currentEpisode = 40000;
    EXPECT_EQ(m_Tables.GetChapterDataByCurrentEpisodeIndex().INDEX, 0);
}

TEST_F(FixtureTables, FavorChangesOfAnEpisode)
{
    m_Tables.LoadDefaultBundles();
    // Reached by a choice: that choice's changes, even when an exception row names the episode too.
    EXPECT_EQ(m_Tables.GetFavorRewardData(30100).at(0).CHAR_CODE, 2);
    // Reached without a choice: the exception row whose GROUP_CODE is the episode.
    EXPECT_EQ(m_Tables.GetFavorRewardData(30200).at(0).CHAR_CODE, 5);
    // A choice without changes gives none; the exception row for the same episode is not consulted.
    EXPECT_TRUE(m_Tables.GetFavorRewardData(30300).empty());
    // Episode 0 is no episode: the exception rows' NEXT_EPISODE_INDEX 0 does not make them lead there.
    EXPECT_TRUE(m_Tables.GetFavorRewardData(0).empty());
    EXPECT_EQ(m_Tables.GetSelectDataByEpisodeIndex(0).INDEX, 0);
    EXPECT_TRUE(m_Tables.GetSameGroupListByNextEpisode(0).empty());
    // Row 2 is the one found for episode 30300, but row 1 of the same group is returned with it.
    EXPECT_EQ(Indices(m_Tables.GetSameGroupListByNextEpisode(30300), &SelectData::INDEX), (std::vector<int> { 1, 2 }));
}

TEST_F(FixtureTables, ChatLinesKeepThisEpisodeAndWhatWasSeenOnTheRoute)
{
    m_Tables.LoadDefaultBundles();
    m_Progress.route = { 30000, 30100, 30300 };
    m_Progress.seenChat = { { 2, 30100, 1 }, { 2, 30100, 2 }, { 2, 30200, 4 } };
    EXPECT_EQ(Indices(m_Tables.GetChatScriptDataList(2, 30300), &ChatScriptData::INDEX), (std::vector<int> { 1, 5, 6 }));
    // An episode not yet seen keeps only its own lines.
    m_Progress.route = {};
    EXPECT_EQ(Indices(m_Tables.GetChatScriptDataList(2, 30100), &ChatScriptData::INDEX), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(m_Tables.GetChatScriptDataList(4, 30100).empty());
    EXPECT_EQ(m_Tables.GetChatSelectDataList(7).size(), 2u);
    EXPECT_EQ(m_Tables.GetChatSelectDataList(7).at(0).REWARD.QTY, 1);
    EXPECT_TRUE(m_Tables.GetChatSelectDataList(7).at(1).NEXT.empty());
}

TEST_F(FixtureTables, AlbumRowsByCharacter)
{
    m_Tables.LoadDefaultBundles();
    // This order is not sorted by INDEX, so code that shows the album must not assume ascending
    // rows.
    EXPECT_EQ(Indices(m_Tables.GetAlbumDatas(2), &AlbumData::INDEX), (std::vector<int> { 2003, 2004, 2002, 2001 }));
    EXPECT_FALSE(m_Tables.IsNewAlbume());
    // Row 2002 is in character 2's list, yet it also marks character 3 as having something new.
    // Character 4 is not affected.
    m_Progress.newItems = { 2002 };
    EXPECT_TRUE(m_Tables.IsNewAlbume());
    EXPECT_TRUE(m_Tables.IsNewAlbumCutSceneByCharacter(3));
    EXPECT_FALSE(m_Tables.IsNewAlbumCutSceneByCharacter(4));
    // Row 2005 is not in character 2's list, so it makes the album new as a whole without marking
    // that character.
    m_Progress.newItems = { 2005 };
    EXPECT_TRUE(m_Tables.IsNewAlbume());
    EXPECT_FALSE(m_Tables.IsNewAlbumCutSceneByCharacter(2));
    EXPECT_EQ(Indices(m_Tables.GetChapterRewardDatas(3), &ChapterRewardData::INDEX), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(m_Tables.GetChapterRewardData(2)->REWARD.at(0).ITEM_CODE, 2001);
}

TEST_F(FixtureTables, ObjectPositionsAreCopies)
{
    m_Tables.LoadDefaultBundles();
    auto spots = m_Tables.GetObjectPositionData(300);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[1].DD, 1);
    EXPECT_FLOAT_EQ(spots[1].DX, 0.25f);
    // Overwriting and emptying the local list must not reach the loaded table: a fresh lookup
    // still has to read 10, not 999.
    spots[0].X = 999;
    spots.clear();
    EXPECT_FLOAT_EQ(m_Tables.GetObjectPositionData(300).at(0).X, 10.0f);
    EXPECT_TRUE(m_Tables.GetObjectPositionData(301).empty());
}

TEST_F(FixtureTables, AReloadKeepsWhatWasReadOnceAndReadsNewChatCharacters)
{
    m_Tables.LoadDefaultBundles();
    // Keeps the address, not a copy, so that the reload can be shown to leave the very same list
    // in place. Code holding a reference to it depends on that.
    auto const* firstNodes = &m_Tables.GetChapterIndividualSeqDataList(3);

    // A newer bundle: changed chapter nodes, positions and lines, new plain rows, a new chat character 5
    // listed after character 2, which is already loaded.
    m_Files->Set("Scripts/Chapter/CHAPTER03_SEQ", R"([{"INDEX": 30000}])");
    m_Files->Set("Scripts/ObjectPos/OBJECT_300", "[]");
    m_Files->Set("Scripts/Chat/CHAT_SCRIPT_2", "[]");
    m_Files->Set("Scripts/Chat/CHAT_SCRIPT_5", R"([{"INDEX": 1, "EPISODE_INDEX": 30300, "TYPE": 1}])");
    m_Files->Set("Scripts/CHAT_LIST", R"([{"EPISODE_INDEX": 30300, "CHARACTER": [{"INDEX": 2}, {"INDEX": 5}]}])");
    m_Files->Set("Scripts/ENDING", R"([{"INDEX": 100000, "TYPE": 2}])");
    // Clears the log so that the counts at the end cover the second load only.
    m_Files->asked.clear();
    m_Tables.LoadDefaultBundles();

    EXPECT_EQ(&m_Tables.GetChapterIndividualSeqDataList(3), firstNodes);
    // The new table has a single node; seven means that the nodes of the first load are still
    // used.
    EXPECT_EQ(m_Tables.GetChapterIndividualSeqDataList(3).size(), 7u);
    EXPECT_EQ(m_Tables.GetObjectPositionData(300).size(), 2u);
    EXPECT_EQ(m_Tables.GetChatScriptDataList(2, 30300).size(), 2u);
    // Loading must skip character 2 and go on to 5. Stopping at the first character already loaded
    // would leave this list empty.
    EXPECT_EQ(m_Tables.GetChatScriptDataList(5, 30300).size(), 1u);
    // Plain tables are replaced, not merged: the new chat list has no row for 30100, so the old
    // one is gone.
    EXPECT_EQ(m_Tables.GetChatListData(30100).EPISODE_INDEX, 0);
    EXPECT_EQ(m_Tables.GetEndingData(100000).TYPE, EndingData::kTYPE::Bad);
    // Tables that are kept are not even requested again, so a reload costs no read for them.
    EXPECT_EQ(std::count(m_Files->asked.begin(), m_Files->asked.end(), "Scripts/Chat/CHAT_SCRIPT_2"), 0);
    EXPECT_EQ(std::count(m_Files->asked.begin(), m_Files->asked.end(), "Scripts/Chapter/CHAPTER03_SEQ"), 0);
}

// Tests the source directly, without a manager. A request needs both the bundle's name and the
// full resource path, with prefix and extension, and a miss gives a false result.
TEST(LocalContentBundleSource, AnswersFilesOfTheBuiltPacksAndRefusesOthers)
{
    TestRuntime runtime;
    auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
    ASSERT_TRUE(source);
    std::string const prefix = TestContent::ResourcePrefix();
    auto text = source->LoadBundleText("scripts", prefix + "Scripts/ENDING.json");
    ASSERT_TRUE(text);
    // Compares parsed values, so differences in spacing between the two texts do not matter.
    EXPECT_EQ(engine::Json::parse(*text), *TestContent::ReadTable("Scripts/ENDING"));
    // The three refusals vary one thing at a time: an unknown file in a real bundle, an unknown
    // bundle with a real file, and a bundle name that is really a path climbing out of its folder.
    EXPECT_FALSE(source->LoadBundleText("scripts", prefix + "Scripts/NOTHING.json"));
    EXPECT_FALSE(source->LoadBundleText("nothing", prefix + "Scripts/ENDING.json"));
    EXPECT_FALSE(source->LoadBundleText("../AOS/1/scripts", prefix + "Scripts/ENDING.json"));
    // A folder without built packs gives no source at all, so callers must test the result before
    // using it.
    EXPECT_FALSE(LocalContentBundleSource::FromHostFolder(runtime.DataFolder()));
}

}
