/*
 * Checks the rules that table rows carry themselves: how they are read from and written to JSON,
 * and how conditions, favor changes, searches, unlocks and script texts are decided. Rows are
 * parsed from short literals, built by hand, or fetched from TableManager after LoadLookups. Many
 * answers depend on the player's progress, so tests set fields of FakeProgress and ask the same
 * row again, expecting a different result without a reload.
 */
#include "tests/game/TableTestSupport.h"
#include "tests/support/TestRuntime.h"

#include "game/data/table/AchieveData.h"
#include "game/data/table/ChapterLinePositionData.h"
#include "game/data/table/LoadingData.h"
#include "game/data/table/LobbyImageData.h"
#include "game/data/table/StoryScriptData.h"

#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using table_test::FakeProgress;
using testing_support::TestRuntime;
using Need = IfData::kNEED_TYPE;

// The runtime is declared first so that it is there before the script files and the progress are
// installed. The files start without the fixture folder, which suits tests that need only a row
// and no tables.
class TableRecords : public testing::Test {
protected:
    TestRuntime m_Runtime;
    std::shared_ptr<table_test::ScriptFiles> m_Files { table_test::InstallScriptFiles() };
    FakeProgress& m_Progress { table_test::InstallProgress() };

    // Must run before a test fetches rows from the manager. The folder has to be added first,
    // because loading reads the files at that moment.
    void LoadLookups()
    {
        m_Files->AddFolder(table_test::FixtureFolder("Lookups"));
        TableManager::Instance().LoadDefaultBundles();
    }
};

TEST_F(TableRecords, RowsKeepConstructorValuesForMissingKeysAndIgnoreUnknownOnes)
{
    // The second, empty object is the real check on constructor values: it must still produce a
    // record, with INDEX 0. The first carries a key that no field takes.
    auto nodes = engine::ParseRecordArray<ChapterIndividualSeqData>(R"([{"INDEX": 10100, "TYPE": 5, "COMMENT": "x"}, {}])");
    ASSERT_TRUE(nodes.Ok());
    ASSERT_EQ(nodes.records.size(), 2u);
    EXPECT_EQ(nodes.records[0].TYPE, ChapterIndividualSeqData::kTYPE::Chat);
    EXPECT_TRUE(nodes.records[0].NEXT.empty());
    EXPECT_TRUE(nodes.records[0].IF.empty());
    EXPECT_TRUE(nodes.records[0].REWARD.empty());
    EXPECT_EQ(nodes.records[1].INDEX, 0);

    // m_RequiredCount is a cached result and not a column. The 9 in the text is ignored and the
    // field keeps -1, so a table cannot plant a wrong count.
    auto objects = engine::ParseRecordArray<ObjectData>(R"([{"INDEX": 1, "m_RequiredCount": 9}])");
    ASSERT_EQ(objects.records.size(), 1u);
    EXPECT_EQ(objects.records[0].m_RequiredCount, -1);
    EXPECT_TRUE(objects.records[0].NEXT.empty());

    auto chat = engine::ParseRecordArray<ChatScriptData>(R"([{"INDEX": 3, "SCRIPT": {"KOREAN": "안녕"}}])");
    ASSERT_EQ(chat.records.size(), 1u);
    EXPECT_EQ(chat.records[0].SCRIPT.KOREAN, "안녕");
    EXPECT_EQ(chat.records[0].SCRIPT.ENGLISH, "");

    // HIDE is written as a whole number and must still arrive as a float.
    auto lines = engine::ParseRecordArray<StoryScriptData>(R"([{"INDEX": 2, "TIME": {"SHOW": 1.5, "HIDE": 3}}])");
    ASSERT_EQ(lines.records.size(), 1u);
    EXPECT_FLOAT_EQ(lines.records[0].TIME.SHOW, 1.5f);
    EXPECT_FLOAT_EQ(lines.records[0].TIME.HIDE, 3.0f);

    // Enumerations are stored as their numbers, here 7 for ObjectAllFind, so renumbering an
    // enumerator changes what existing tables mean.
    auto achievements = engine::ParseRecordArray<AchieveData>(R"([{"INDEX": "A", "IF": [{"TYPE": 7, "QTY": 1}], "REWARD": 3}])");
    ASSERT_EQ(achievements.records.size(), 1u);
    EXPECT_EQ(achievements.records[0].IF[0].TYPE, AchieveIfData::kTYPE::ObjectAllFind);

    auto images = engine::ParseRecordArray<LobbyImageData>(R"([{"INDEX": 1, "TYPE": 1, "CHAR_CODE": 3, "IMAGE_NAME": "lobby_3"}])");
    ASSERT_EQ(images.records.size(), 1u);
    EXPECT_EQ(images.records[0].TYPE, LobbyImageData::kTYPE::Default);
    // at(0) throws when there is no row, so a separate size check is not needed before it.
    auto tips = engine::ParseRecordArray<LoadingData>(R"([{"INDEX": 1, "STRING_INDEX": 9001}])");
    EXPECT_EQ(tips.records.at(0).STRING_INDEX, 9001);
}

TEST_F(TableRecords, PositionTablesWriteTheToolsKeyOrder)
{
    // The dumped text is compared, not the values, so key order counts, and so does a whole float
    // being written as -2.0.
    EXPECT_EQ(engine::ToJson(ChapterPositionData(10100, 1.5f, -2, ChapterIndividualSeqData::kTYPE::Select)).dump(),
        R"({"X":1.5,"Y":-2.0,"INDEX":10100,"TYPE":3})");
    // The six arguments fill INDEX, X, Y, DX, DY and DD in that order. IMG_NAME stays empty and is
    // not written.
    ObjectPositionData const spot(4, 1, 2, 3, 4, 3);
    EXPECT_EQ(engine::ToJson(spot).dump(), R"({"INDEX":4,"X":1.0,"Y":2.0,"DX":3.0,"DY":4.0,"DD":3})");
    EXPECT_TRUE(spot.IMG_NAME.empty());
    ChapterLinePositionData const line(1, 2, ChapterLinePositionData::kTYPE::Horizontal, ChapterLinePositionData::kTYPE::Vertical);
    EXPECT_EQ(line.StartType, ChapterLinePositionData::kTYPE::Horizontal);
}

TEST_F(TableRecords, ConditionsByKind)
{
    m_Progress.route = { 10000, 10100 };
    m_Progress.favor = { { 2, 4 }, { 3, 0 } };
    // Holds 10000 but not 10100, while the route holds both. The same episode condition therefore
    // turns around depending on which of the two is consulted.
    std::vector<int> const chain { 10000 };
    struct Case {
        Need type;
        int index;
        // Both favor limits include their own value: with a favor of 4, AboveFavor passes at 4 and
        // fails at 5, and with a favor of 0, LessFavor passes at 0.
        int qty;
        // Null means the current route; otherwise the list replaces it for episode conditions.
        std::vector<int> const* list;
        bool expected;
    } const cases[] {
        { Need::ClearEpisode, 10100, 0, nullptr, true },
        { Need::ClearEpisode, 10100, 0, &chain, false },
        { Need::NonClearEpisdoe, 10100, 0, nullptr, false },
        { Need::NonClearEpisdoe, 10100, 0, &chain, true },
        { Need::AboveFavor, 2, 4, nullptr, true },
        { Need::AboveFavor, 2, 5, nullptr, false },
        // The favor of the whole route, never of the list handed in.
        { Need::AboveFavor, 2, 4, &chain, true },
        { Need::LessFavor, 3, 0, nullptr, true },
        { Need::LessFavor, 2, 3, nullptr, false },
        // Code 1 is all main characters together; a character without an entry has 0.
        { Need::AboveFavor, 1, 4, nullptr, true },
        { Need::LessFavor, 1, 3, nullptr, false },
        { Need::LessFavor, 6, 0, nullptr, true },
        { Need::None, 0, 0, nullptr, true },
        { static_cast<Need>(42), 10100, 0, &chain, true },
    };
    // The last case uses a number that is no known kind. Such a condition counts as fulfilled,
    // like None, so it does not block an episode.
    for (auto const& c : cases) {
        IfData const condition { c.type, c.index, c.qty };
        EXPECT_EQ(condition.IsPossible(c.list), c.expected) << static_cast<int>(c.type) << " " << c.index << " " << c.qty;
    }
}

TEST_F(TableRecords, EnteringNeedsIfOrConditionsToHold)
{
    m_Progress.route = { 1, 2 };
    IfData const holds { Need::ClearEpisode, 1, 0 };
    IfData const fails { Need::ClearEpisode, 9, 0 };
    struct Case {
        // The number of conditions that must hold. Two of three satisfy 2, 0 lets the node be
        // entered even when each one fails, and a number above what can hold keeps it shut: 4 with
        // three conditions, or 1 with none.
        int ifOr;
        std::vector<IfData> conditions;
        bool expected;
    } const cases[] {
        { 2, { holds, holds, fails }, true },
        { 2, { holds, fails, fails }, false },
        { 0, { fails, fails, fails }, true },
        { 0, {}, true },
        { 4, { holds, holds, holds }, false },
        { 1, {}, false },
    };
    for (auto const& c : cases) {
        ChapterIndividualSeqData node;
        node.INDEX = 5;
        node.IF_OR = c.ifOr;
        node.IF = c.conditions;
        EXPECT_EQ(node.IsPossibleEnter(), c.expected) << c.ifOr << " of " << c.conditions.size();
    }
}

TEST_F(TableRecords, InadequateConditionsLeaveOutTheAlternativeNotTaken)
{
    LoadLookups();
    ChapterIndividualSeqData const node = TableManager::Instance().GetChapterIndividualSeqData(3, 30400);
    ASSERT_EQ(node.IF.size(), 3u);

    // Reached through the other alternative of the same choice: 30100 is not asked for.
    m_Progress.route = { 30000, 30300 };
    // Starts at a value that no call is expected to give, so a call that left the output untouched
    // would be noticed.
    int count = -1;
    auto missing = node.GetInadequate(count);
    EXPECT_EQ(count, 0);
    // Of three conditions one holds and one belongs to the alternative not taken, which leaves
    // only the favor condition.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].NEED_TYPE, Need::LessFavor);
    // IsSameSelect is what tells the two apart: it holds for an episode of the choice already made
    // on the route, but not for the favor condition.
    EXPECT_TRUE(node.IsSameSelect(node.IF[0]));
    EXPECT_FALSE(node.IsSameSelect(node.IF[2]));

    // Neither alternative taken: both are missing.
    m_Progress.route = { 30000 };
    missing = node.GetInadequate(count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(missing.size(), 3u);

    // The chain handed in decides which conditions hold, the current route which alternative was taken.
    std::vector<int> const chain { 30000, 30100 };
    missing = node.GetInadequate(count, &chain);
    EXPECT_EQ(count, 0);
    // The chain fulfils one of the three conditions. The other alternative is still listed,
    // because the current route has taken neither.
    EXPECT_EQ(missing.size(), 2u);
}

TEST_F(TableRecords, ChoiceTargetsFollowTheirConditions)
{
    LoadLookups();
    m_Progress.runningChapter = 3;
    SelectData const conditional = TableManager::Instance().GetSelectDataByEpisodeIndex(30300);
    ASSERT_EQ(conditional.INDEX, 2);
    // The row is found by 30300, but its target is worked out at each call: 30300 while the favor
    // is missing, and 30200 once character 2 has 3.
    EXPECT_EQ(conditional.GetNextEpisodeIndex(), 30300);
    m_Progress.favor = { { 2, 3 } };
    EXPECT_EQ(conditional.GetNextEpisodeIndex(), 30200);

    SelectData const plain = TableManager::Instance().GetSelectDataByEpisodeIndex(30100);
    EXPECT_EQ(plain.GetNextEpisodeIndex(), 30100);
    EXPECT_FALSE(plain.IsExceptionFavorReward());
    // Episode 30100 has both an ordinary choice leading to it and an exception row with its number
    // as GROUP_CODE. Only the latter reports itself as an exception.
    EXPECT_TRUE(TableManager::Instance().GetSelectDataListByGroupCode(30100).at(0).IsExceptionFavorReward());
}

TEST_F(TableRecords, FavorChangeRules)
{
    using T = RewardData::kTYPE;
    using L = RewardData::kLEVEL_DIRECTION;
    struct Case {
        T type;
        L level;
        int qty;
        // True means the favor falls. DEFAULT takes the direction from the sign of QTY, with 0
        // counting as a rise, while UP and DOWN ignore the sign: UP with -3 still rises.
        bool down;
        // Depends on level and direction together: LEVEL3 gives 25 falling and 35 rising, LEVEL2
        // gives 15 and 20, and LEVEL1 gives 5 both ways. A DEFAULT level gives 20 in the rising
        // cases tested.
        int steps;
    } const cases[] {
        { T::DEFAULT, L::LEVEL3, -3, true, 25 },
        { T::DEFAULT, L::LEVEL3, 3, false, 35 },
        { T::DEFAULT, L::LEVEL2, -3, true, 15 },
        { T::DEFAULT, L::LEVEL2, 3, false, 20 },
        { T::DEFAULT, L::DEFAULT, 0, false, 20 },
        { T::UP, L::LEVEL1, -3, false, 5 },
        { T::DOWN, L::LEVEL1, 3, true, 5 },
        { T::DOWN, L::LEVEL3, 3, true, 25 },
        { T::UP, L::DEFAULT, -1, false, 20 },
    };
    for (auto const& c : cases) {
        RewardData reward;
        reward.TYPE = c.type;
        reward.LEVEL = c.level;
        reward.QTY = c.qty;
        EXPECT_EQ(reward.GetFavorType(), c.down) << static_cast<int>(c.type) << " " << c.qty;
        EXPECT_EQ(reward.GetFavorLevelCount(), c.steps) << static_cast<int>(c.type) << " " << static_cast<int>(c.level) << " " << c.qty;
    }

    m_Progress.favor = { { 2, 3 }, { 4, 2 } };
    RewardData need;
    need.CHAR_CODE = 2;
    need.QTY = 3;
    EXPECT_TRUE(need.IsFavor());
    need.CHAR_CODE = 4;
    EXPECT_FALSE(need.IsFavor());
    // Code 1 adds the main characters up: 3 + 2 is 5, which meets a need of 5 but not of 6.
    need.CHAR_CODE = 1;
    need.QTY = 5;
    EXPECT_TRUE(need.IsFavor());
    need.QTY = 6;
    EXPECT_FALSE(need.IsFavor());

    ChapterSeqData chapter;
    EXPECT_EQ(chapter.GetAffectionMax(), 0);
    chapter.AFFECTION = { { 2, 4 }, { 3, 6 } };
    EXPECT_EQ(chapter.GetAffectionMax(), 10);
    // Quantities of a hostile table saturate rather than wrap around.
    int const most = std::numeric_limits<int>::max();
    int const least = std::numeric_limits<int>::min();
    struct SumCase {
        std::vector<AffectionData> affection;
        int max;
    };
    // The sum must be limited once at the end, not after each step. For most + 1 - 5 the right
    // answer is most - 4; limiting along the way would stop at most and then give most - 5. The
    // last row shows opposite extremes cancelling to -1.
    for (auto const& [affection, max] : std::vector<SumCase> {
             { { { 2, most }, { 3, 1 } }, most },
             { { { 2, most }, { 3, most }, { 4, -5 } }, most },
             { { { 2, most }, { 3, 1 }, { 4, -5 } }, most - 4 },
             { { { 2, least }, { 3, -1 } }, least },
             { { { 2, most }, { 3, least } }, -1 },
         }) {
        chapter.AFFECTION = affection;
        EXPECT_EQ(chapter.GetAffectionMax(), max);
    }
}

TEST_F(TableRecords, RequiredSearchCountIsCountedOnceAndCached)
{
    ObjectData object;
    // Neither a plain SEARCH nor a ZOOM counts as required, so the first count is 0. That is a
    // valid result and is stored in place of -1.
    object.NEXT = { { NextActionData::kTYPE::SEARCH, "", 1 }, { NextActionData::kTYPE::ZOOM, "", 7 } };
    EXPECT_EQ(object.m_RequiredCount, -1);
    EXPECT_EQ(object.GetRequiredSearchCount(), 0);
    EXPECT_EQ(object.m_RequiredCount, 0);
    object.NEXT.push_back({ NextActionData::kTYPE::REQUIRED_SEARCH, "", 2 });
    // A required search was added after the first count, yet the stored 0 is returned. NEXT
    // therefore has to be complete before the count is first asked for.
    EXPECT_EQ(object.GetRequiredSearchCount(), 0);

    EXPECT_TRUE(object.IsContainNextActionData(7));
    EXPECT_FALSE(object.IsContainNextActionData(3));
    EXPECT_EQ(object.GetNextActionData(7).TYPE, NextActionData::kTYPE::ZOOM);
    NextActionData const none = object.GetNextActionData(3);
    EXPECT_EQ(none.NEXT_INDEX, 0);
    // The default action has type number 0, so a miss can be told from a real ZOOM.
    EXPECT_EQ(static_cast<int>(none.TYPE), 0);
}

TEST_F(TableRecords, RequiredSearchFollowsCloseUpsAndMovesWithoutLoopingForever)
{
    LoadLookups();
    // The two objects lead to each other, so the walk has to remember where it has been or it
    // would not end. It also means that both must agree on whether the search is complete.
    ObjectData const hall = TableManager::Instance().GetObjectData(300);
    ObjectData const desk = TableManager::Instance().GetObjectData(301);
    // The hall zooms into the desk and the desk moves back to the hall.
    EXPECT_FALSE(hall.IsClearRequiredSearch());
    m_Progress.found = { 1, 2 };
    // Only 1 counts here; 2 is found but not required. The desk's 3 is still open, so neither
    // object is clear.
    EXPECT_EQ(hall.GetClearRequiredSearchCount(), 1);
    EXPECT_FALSE(hall.IsClearRequiredSearch());
    EXPECT_FALSE(desk.IsClearRequiredSearch());
    m_Progress.found = { 1, 3 };
    EXPECT_TRUE(hall.IsClearRequiredSearch());
    EXPECT_TRUE(desk.IsClearRequiredSearch());
    // The desk's own item is found, but the hall's 1 is missing. Starting from the desk must reach
    // the hall and notice it.
    m_Progress.found = { 3 };
    EXPECT_FALSE(desk.IsClearRequiredSearch());
    // Object 302 is clear although only 3 has been found, so it does not wait for the hall's item.
    EXPECT_TRUE(TableManager::Instance().GetObjectData(302).IsClearRequiredSearch());
}

TEST_F(TableRecords, RankingUnlocksWithAnyClearedEpisode)
{
    RankingData ranking;
    ranking.UNLOCK = { { 30100 }, { 30300 } };
    EXPECT_FALSE(ranking.IsUnLock());
    m_Progress.cleared = { 30300 };
    EXPECT_TRUE(ranking.IsUnLock());
    // Without listed episodes there is nothing that could unlock the ranking, so an empty list
    // means locked and not free.
    EXPECT_FALSE(RankingData {}.IsUnLock());
}

TEST_F(TableRecords, ScriptTextByLanguage)
{
    ScriptData script;
    script.KOREAN = "안녕";
    script.ENGLISH = "Hello";
    script.CHINESE_SIMPLIFIED = "你好";
    script.TAGALOG = "Kumusta";
    // Passed as a function and not as text; its result is used only for a language without a
    // column.
    auto fallback = [] { return std::string("fallback"); };

    struct Case {
        // Names must match exactly, including case: "english" is not taken for English and goes to
        // the fallback.
        char const* language;
        char const* expected;
    } const cases[] {
        { "Korean", "안녕" },
        { "ChineseSimplified", "你好" },
        { "Tagalog", "Kumusta" },
        // A listed language is returned as it stands, even empty.
        { "Japanese", "" },
        { "Klingon", "fallback" },
        { "english", "fallback" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(script.GetScript(c.language, fallback), c.expected) << c.language;
    // With no fallback function supplied, an unknown language gives empty text and nothing is
    // called.
    EXPECT_EQ(script.GetScript("Klingon", {}), "");

    // Without arguments the language comes from the progress at each call, so switching it takes
    // effect on rows already loaded.
    m_Progress.language = "Korean";
    EXPECT_EQ(script.GetScript(), "안녕");
    m_Progress.language = "Japanese";
    EXPECT_EQ(script.GetScript(), "");
    // A language without a column takes the default language's text, English when that is empty.
    m_Progress.language = "Klingon";
    m_Progress.defaultLanguage = "Korean";
    EXPECT_EQ(script.GetScript(), "안녕");
    m_Progress.defaultLanguage = "Japanese";
    EXPECT_EQ(script.GetScript(), "Hello");
    m_Progress.defaultLanguage = "Klingon";
    // A default language that has no column itself also ends at the English text.
    EXPECT_EQ(script.GetDefaultScript(), "Hello");
}

TEST_F(TableRecords, SubtitleStateAroundItsTimes)
{
    // Both ends belong to the visible span: 1.0 and 2.5 are Between, 0.99 is Before and 2.51 is
    // After. The two limits are exact in binary floating point, so testing right on the edge is
    // reliable.
    ScriptTimeData const time { 1.0f, 2.5f };
    using S = ScriptTimeData::kSTATE;
    struct Case {
        float at;
        S expected;
    } const cases[] { { 0.0f, S::Before }, { 0.99f, S::Before }, { 1.0f, S::Between }, { 2.0f, S::Between }, { 2.5f, S::Between },
        { 2.51f, S::After } };
    for (auto const& c : cases)
        EXPECT_EQ(time.GetState(c.at), c.expected) << c.at;
}

}
