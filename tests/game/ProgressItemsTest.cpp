/*
 * Checks what a save records besides the route: favor, items, chapter rewards, achievements, found
 * objects, chat lines and the e-mail flag. The tests install a small save with Use(SaveOf(...)),
 * change it through DataManager and compare the save in memory with the written one. Some also ask
 * the table rules' progress interface, which must give the same answers.
 */
#include "tests/game/ProgressTestSupport.h"

#include "tests/support/TestContent.h"

#include "game/manager/LocalContentBundleSource.h"

#include <string>

namespace {

using namespace progress_testing;

using ProgressItems = ProgressTest;

// Reduces the entries to pairs of character code and quantity and keeps their order, so the
// comparisons check the order as well.
std::vector<std::pair<int, int>> Favor(std::vector<RewardData> const& favor)
{
    std::vector<std::pair<int, int>> out;
    for (auto const& entry : favor)
        out.emplace_back(entry.CHAR_CODE, entry.QTY);
    return out;
}

// ---- favor ----

TEST_F(ProgressItems, FavorIsRecomputedFromTheRouteWithAFloorAfterEachChange)
{
    struct Case {
        char const* name;
        std::vector<int> route;
        std::vector<std::pair<int, int>> expected;
    };
    // 20100: Go -5 (and codes 1, 99, 7, which carry no favor); 20200: Go +3, Park +1; 20300: Park +4, Go -5.
    Case const cases[] = {
        { "decrease floored first", { 20100, 20200 }, { { 2, 3 }, { 3, 1 } } },
        { "decrease after the gain", { 20200, 20100 }, { { 2, 0 }, { 3, 1 } } },
        { "first-seen order", { 20300, 20200 }, { { 3, 5 }, { 2, 3 } } },
        { "counted twice", { 20200, 20200 }, { { 2, 6 }, { 3, 2 } } },
        { "only non-main codes", { 20100 }, { { 2, 0 } } },
        { "no choices", { 20000, 12345 }, {} },
        { "favor-exception row of the group", { 10000 }, { { 4, 7 } } },
        { "no episode 0", { 0 }, {} },
    };
    // The floor applies after each episode and not to the sum. For 20100 then 20200, Go falls to 0
    // and rises to 3; in the opposite order Go has 3, loses 5 and stays at 0. A character whose
    // favor was floored remains in the list with 0.
    for (auto const& c : cases)
        EXPECT_EQ(Favor(m_Data.GetFavorRewardData(c.route)), c.expected) << c.name;

    // Codes 2 and 6 are the ends of the range of main characters; 1 and 7 lie just outside it.
    EXPECT_FALSE(DataManager::IsMainCharacter(1));
    EXPECT_TRUE(DataManager::IsMainCharacter(2));
    EXPECT_TRUE(DataManager::IsMainCharacter(6));
    EXPECT_FALSE(DataManager::IsMainCharacter(7));
    EXPECT_FALSE(DataManager::IsMainCharacter(99));
}

TEST_F(ProgressItems, RouteFavorOfAChapterStartsAtItsFirstEpisode)
{
    Use(SaveOf({}, { 20200, 20300, 20000, 20200 }));
    // Over the whole route Go gains 3, is floored to 0 by 20300 and gains 3 again, while Park
    // collects 1 + 4 + 1 = 6. Chapter 2 starts at 20000, so only the last 20200 counts there.
    // Without a start episode on the route, the whole route is used.
    EXPECT_EQ(Favor(m_Data.GetRouteFavor()), (std::vector<std::pair<int, int>> { { 2, 3 }, { 3, 6 } }));
    EXPECT_EQ(Favor(m_Data.GetRouteFavor(2)), (std::vector<std::pair<int, int>> { { 2, 3 }, { 3, 1 } }));
    EXPECT_EQ(Favor(m_Data.GetRouteFavor(3)), Favor(m_Data.GetRouteFavor())) << "chapter start not on the route";
    EXPECT_EQ(Favor(m_Data.GetRouteFavor(12)), Favor(m_Data.GetRouteFavor()));

    // The table rules see the same favor.
    EXPECT_EQ(m_Tables.GetProgress().GetRouteFavorOf(3), 6);
    // Code 1 is no main character; the answer for it is the sum of all of them, 3 + 6.
    EXPECT_EQ(m_Tables.GetProgress().GetRouteFavorOf(1), 9);
}

// ---- items ----

TEST_F(ProgressItems, AlbumItemsAreShownInsideAndOutsideAStory)
{
    Use(SaveOf({}));
    m_Story->isPlay = true;
    m_Data.AddItemQty(1001, 1);
    EXPECT_EQ(m_Story->cutsceneQueue, std::vector<int> { 1001 }) << "shown at the end of the episode";
    EXPECT_TRUE(m_Story->albumRewards.empty());

    m_Story->isPlay = false;
    m_Data.AddItemQty(1002, 1);
    m_Data.AddItemQty(1001, 1);
    EXPECT_EQ(m_Story->albumRewards, (std::vector<int> { 1002, 1001 }));
    EXPECT_EQ(m_Story->cutsceneQueue.size(), 1u);

    m_Data.AddItemQty(50, 3);
    m_Data.AddItemQty(50, 2);
    // Each gain is queued with its own amount; the total of 5 is found in the item record.
    EXPECT_EQ(m_Story->voteRewards, (std::vector<int> { 3, 2 }));
    m_Data.AddItemQty(77, 1);
    // Two album rewards, two vote rewards and one cutscene make 5, so item 77 added nothing.
    EXPECT_EQ(m_Story->albumRewards.size() + m_Story->voteRewards.size() + m_Story->cutsceneQueue.size(), 5u) << "other codes show nothing";

    EXPECT_EQ(m_Data.GetItemQty(1001), 2);
    EXPECT_EQ(m_Data.GetItemQty(50), 5);
    EXPECT_TRUE(m_Data.IsNewItem(1001));
    EXPECT_TRUE(m_Tables.GetProgress().IsNewItem(1001));
    EXPECT_EQ(Written(), Save());
}

TEST_F(ProgressItems, SpendingHasNoFloorAndNewMarksAreCleared)
{
    Use(SaveOf({}));
    m_Data.AddItemQty(50, 2);
    m_Data.RemoveItemQty(50, 3);
    // 2 gained minus 3 spent is stored as -1. That is why HasItemQty(50, 0) is false below, while
    // item 77, which has no record, counts as 0 and passes.
    EXPECT_EQ(m_Data.GetItemQty(50), -1);
    // This question is about what was spent and not about what is left: after removing 3 it holds
    // for 3 and fails for 4.
    EXPECT_TRUE(m_Data.IsSpendItemQty(50, 3));
    EXPECT_FALSE(m_Data.IsSpendItemQty(50, 4));
    EXPECT_FALSE(m_Data.HasItemQty(50, 0));
    EXPECT_TRUE(m_Data.HasItemQty(77, 0));
    EXPECT_FALSE(m_Data.HasItemQty(77, 1));
    EXPECT_TRUE(m_Data.IsSpendItemQty(77, 0));

    m_Data.ShowItem(50);
    EXPECT_FALSE(m_Data.IsNewItem(50));
    m_Data.AddItemQty(50, 1);
    EXPECT_FALSE(m_Data.IsNewItem(50)) << "an existing record keeps its mark";
    EXPECT_EQ(Written(), Save());

    // The mark is set just before the two calls, so SavedSinceMark tells whether one of them
    // caused a save.
    MarkUnsaved(901);
    m_Data.ShowItem(77);
    m_Data.RemoveItemQty(77, 1);
    EXPECT_FALSE(SavedSinceMark(901)) << "no record: nothing written";
    EXPECT_EQ(Save().ITEM_DATA.size(), 1u);
}

TEST_F(ProgressItems, ChapterMapRewardsAreTakenOnce)
{
    Use(SaveOf({}));
    m_Data.UserGetChapterReward(1, 1);
    m_Data.UserGetChapterReward(1, 1);
    // SaveOf brings a record for the first chapter, so the reward can be noted there; the repeated
    // call does not add it again.
    EXPECT_EQ(Save().CHAPTER_DATA[0].CHAPTER_REWARD, std::vector<int> { 1 });
    EXPECT_TRUE(m_Data.IsChapterRewarded(1));
    EXPECT_EQ(Written(), Save());

    m_Data.UserGetChapterReward(2, 2);
    EXPECT_FALSE(m_Data.IsChapterRewarded(2)) << "no chapter record";
    EXPECT_FALSE(m_Data.IsChapterRewarded(9)) << "no such row";
    // Puts the reward into the save by hand. It still does not count, because the answer also
    // needs a table row 9.
    Save().CHAPTER_DATA[0].CHAPTER_REWARD.push_back(9);
    EXPECT_FALSE(m_Data.IsChapterRewarded(9));
}

TEST_F(ProgressItems, AchievementsAreRecordedOnceWithTheirTime)
{
    Use(SaveOf({}));
    std::int64_t const before = DataManager::GetCurrentUtcDT();
    m_Data.SetAchievement("ACH_01");
    std::int64_t const at = m_Data.GetAchievementClearDT("ACH_01");
    m_Data.SetAchievement("ACH_01");
    m_Data.SetAchievement("ach_01");
    // The recorded time must lie between the clock read before the first call and the clock read
    // now, so no fixed time is needed.
    EXPECT_GE(at, before);
    EXPECT_LE(at, DataManager::GetCurrentUtcDT());
    EXPECT_TRUE(m_Data.IsAchievement("ACH_01"));
    EXPECT_EQ(m_Data.GetClearAchievementCount(), 2) << "ids compare exactly";
    EXPECT_EQ(m_Data.GetAchievementClearDT("ACH_02"), 0);
    EXPECT_EQ(Written(), Save());

    m_Data.CheatResetAchievement();
    EXPECT_EQ(m_Data.GetClearAchievementCount(), 0);
    EXPECT_EQ(Written().ACHIEVE_DATA.size(), 0u);
}

// ---- found objects, chat, e-mail ----

TEST_F(ProgressItems, AFoundObjectIsWrittenByTheNextSave)
{
    Use(SaveOf({}));
    EXPECT_TRUE(m_Data.SetObjectFind(1));
    // The result tells whether the object was new, so a second find of the same one gives false.
    EXPECT_FALSE(m_Data.SetObjectFind(1));
    EXPECT_TRUE(m_Data.IsFindObject(1));
    EXPECT_TRUE(Written().OBJECT_DATA.empty()) << "no save of its own";
    EXPECT_FALSE(m_Data.IsCheckObjectAllFind());

    // Storing chat lines saves the whole user data, and the object found earlier is written along
    // with it.
    m_Data.SetChatData(2, 10000, { 1 });
    EXPECT_EQ(Written().OBJECT_DATA, std::vector<int> { 1 });

    EXPECT_TRUE(m_Data.SetObjectFind(2));
    EXPECT_TRUE(m_Data.IsCheckObjectAllFind());
    EXPECT_EQ(Save().OBJECT_DATA, (std::vector<int> { 1, 2 }));
}

TEST_F(ProgressItems, SeenChatLinesAreReplacedNotMerged)
{
    Use(SaveOf({}));
    m_Data.SetChatData(2, 10000, { 1, 2, 3 });
    m_Data.SetChatData(3, 10000, { 9 });
    m_Data.SetChatData(2, 10000, { 4 });
    // A chat record is found by both numbers together. The second call for 2 and 10000 replaces {
    // 1, 2, 3 } with { 4 }, and the record for 3 and 10000 keeps its 9.
    EXPECT_EQ(m_Data.GetChatData(2, 10000).CHAT_LIST, std::vector<int> { 4 });
    EXPECT_FALSE(m_Data.IsIncludeChatData(2, 10000, 1));
    EXPECT_TRUE(m_Data.IsIncludeChatData(2, 10000, 4));
    EXPECT_TRUE(m_Tables.GetProgress().IsIncludeChatData(3, 10000, 9));
    EXPECT_FALSE(m_Data.IsIncludeChatData(2, 10100, 4));
    // Asking for a chat without a record gives an empty one and does not add it to the save, which
    // still holds two.
    EXPECT_EQ(m_Data.GetChatData(5, 10000), UserChatData {});
    EXPECT_EQ(Save().CHAT_DATA.size(), 2u);
    EXPECT_EQ(Written(), Save());
}

TEST_F(ProgressItems, TheEmailFlagIsSaved)
{
    Use(SaveOf({}));
    EXPECT_FALSE(m_Data.GetIsPromotionEmailRegistered());
    m_Data.SetIsPromotionEmailRegistered(true);
    EXPECT_TRUE(m_Data.GetIsPromotionEmailRegistered());
    EXPECT_TRUE(Written().IS_PROMOTION_EMAIL_REGISTERED);
}

}
