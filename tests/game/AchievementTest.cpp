/*
 * Tests how achievements are judged against a save, recorded with their time, announced in toasts
 * and paid out in votes. SetUp boots the game and loads small fixture tables with the six rows
 * below. A test then installs a whole save with Use and triggers the judging, by calling the
 * manager or by raising the video player's events. The outcome is read in three places: the
 * records in the user data, the toasts on the canvas, and the vote balance with its widget.
 */
#include "tests/game/ProgressTestSupport.h"

#include "framework/text/TextManager.h"
#include "game/constants/Constants.h"
#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/common/UIAchievementReward.h"

#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace {

using namespace progress_testing;
using kTYPE = AchieveIfData::kTYPE;

// Favor of the fixture's choices: 20200 gives Go (2) +3 and Park (3) +1, 20300 Park +4 and Go -5, and
// reaching 10000 gives Dong (4) +7. The fixture's only search spots are 1 and 2.
constexpr char kAchievements[] = R"([
 {"INDEX": "EPISODE", "TITLE_INDEX": 900001, "IF": [{"TYPE": 1, "INDEX": 20200}], "REWARD": 2},
 {"INDEX": "CHAPTER_AND_FAVOR", "TITLE_INDEX": 900002, "IF": [{"TYPE": 2, "INDEX": 2}, {"TYPE": 3, "INDEX": 3, "QTY": 5}], "REWARD": 3},
 {"INDEX": "NO_CONDITION", "TITLE_INDEX": 900003, "IF": [], "REWARD": 9},
 {"INDEX": "NO_REWARD", "TITLE_INDEX": 900004, "IF": [{"TYPE": 1, "INDEX": 20000}], "REWARD": 0},
 {"INDEX": "UNKNOWN_KIND", "TITLE_INDEX": 900005, "IF": [{"TYPE": 9, "INDEX": 20200}], "REWARD": 1},
 {"INDEX": "FAVOR", "TITLE_INDEX": 900006, "IF": [{"TYPE": 3, "INDEX": 2, "QTY": 3}], "REWARD": 1}
])";

// Text 6003 is the toast's pattern, whose {0} takes the title. Titles 900003 and 900005 have no
// text here, because their rows are expected never to be announced.
constexpr char kTexts[] = R"([
 {"INDEX": 6003, "SCRIPT": {"ENGLISH": "Achievement unlocked: {0}"}},
 {"INDEX": 900001, "SCRIPT": {"ENGLISH": "First steps"}},
 {"INDEX": 900002, "SCRIPT": {"ENGLISH": "Kindred spirit"}},
 {"INDEX": 900004, "SCRIPT": {"ENGLISH": "Just looking"}},
 {"INDEX": 900006, "SCRIPT": {"ENGLISH": "Warm welcome"}}
])";

// The game booted past its title steps, over the progress fixture's tables with the achievement table above,
// so achievements are announced and granted by the real toast and vote widget.
class Achievements : public ::testing::Test {
protected:
    testing_support::GameHarness game;

    // The tables are installed after the boot and before LoadDefaultBundles, which reads them. A
    // fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); }));
        game.Step(4);
        auto files = table_test::InstallScriptFiles();
        files->AddFolder(std::filesystem::path(CINESTORY_TEST_RESOURCE_DIR) / "Fixtures" / "Progress");
        files->Set("Scripts/ACHIEVEMENT", kAchievements);
        TableManager::Instance().LoadDefaultBundles();
        ASSERT_TRUE(Varnock::TextManager::Instance().ParseJsonToDictionary(kTexts, "ENGLISH", false, true, false));
    }

    static DataManager& Data() { return DataManager::Instance(); }
    static AchieveManager& Achieve() { return AchieveManager::Instance(); }

    // A save with this route, chapter 2 cleared or not, these spent votes and found spots.
    static void Use(std::vector<int> route, bool chapter2Cleared = false, int spentVotes = 0, std::vector<int> found = {})
    {
        // Replaces the save as a whole, so achievements recorded and votes granted before the call
        // are gone after it.
        UserData save = SaveOf({}, std::move(route));
        // Chapter 2 has a record even when it is not cleared, which lets a case tell "entered"
        // from "no record", as with chapter 3.
        save.CHAPTER_DATA.emplace_back(2, true);
        save.CHAPTER_DATA.back().IS_CLEAR = chapter2Cleared;
        // With 0 votes spent no item record is written at all; otherwise the record holds no votes
        // and only the spent amount.
        if (spentVotes > 0)
            save.ITEM_DATA.push_back({ Constants::kITEM_VOTE, 0, false, spentVotes });
        save.OBJECT_DATA = std::move(found);
        Data().SetUserSave(std::move(save));
    }

    // The ids come in the order they were recorded, which need not be the table's order when
    // judging happens in several calls.
    static std::vector<std::string> Recorded()
    {
        std::vector<std::string> ids;
        for (auto const& record : Data().GetUserData()->ACHIEVE_DATA)
            ids.push_back(record.INDEX);
        return ids;
    }

    // Reads the toasts in the canvas's child order. Those switched off, themselves or through a
    // parent, are left out, so a toast that has run out no longer counts.
    static std::vector<std::string> Toasts()
    {
        std::vector<std::string> texts;
        auto& canvas = UIToastCanvas::Instance()->CacheTransform();
        for (int i = 0; i < canvas.ChildCount(); ++i) {
            auto* toast = canvas.GetChild(i)->GetSceneObject().GetComponent<Varnock::UIToast>();
            if (toast && toast->GetSceneObject().ActiveInHierarchy())
                texts.push_back(toast->m_Text->Text());
        }
        return texts;
    }

    static int Votes() { return Data().GetItemQty(Constants::kITEM_VOTE); }
    // Null while no vote widget is up, which the tests use as the sign that nothing is being
    // granted.
    static UIAchievementReward* VoteToast() { return UIInstanceManager::Instance().GetObject<UIAchievementReward>(); }
};

TEST_F(Achievements, EachConditionKindIsJudgedAgainstTheSave)
{
    struct Case {
        char const* name;
        AchieveIfData condition;
        std::vector<int> route;
        bool chapter2Cleared;
        int spentVotes;
        std::vector<int> found;
        bool expected;
    };
    using C = AchieveIfData;
    // The favor cases add up the route's choices. Park gets 1 + 4 = 5 from 20200 and 20300, which
    // meets 5, but only 1 from 20200 alone. Go gets 3 - 5 = -2, which is floored at 0 and so still
    // meets a goal of 0. The route with 10000 gives favor to Go, Park and Dong, yet code 1 stays
    // short of 1.
    Case const cases[] = {
        { "episode on the route", C { kTYPE::ClearEpisode, 20200, 0 }, { 20000, 20200 }, false, 0, {}, true },
        { "episode off the route", C { kTYPE::ClearEpisode, 20300, 0 }, { 20000, 20200 }, false, 0, {}, false },
        { "chapter cleared", C { kTYPE::ClearChapter, 2, 0 }, {}, true, 0, {}, true },
        { "chapter entered only", C { kTYPE::ClearChapter, 2, 0 }, {}, false, 0, {}, false },
        { "chapter without a record", C { kTYPE::ClearChapter, 3, 0 }, {}, true, 0, {}, false },
        { "favor reached", C { kTYPE::CharacterFavor, 3, 5 }, { 20200, 20300 }, false, 0, {}, true },
        { "favor short", C { kTYPE::CharacterFavor, 3, 5 }, { 20200 }, false, 0, {}, false },
        { "favor floored at 0 still meets 0", C { kTYPE::CharacterFavor, 2, 0 }, { 20200, 20300 }, false, 0, {}, true },
        { "code 1 is no stand-in for everyone", C { kTYPE::CharacterFavor, 1, 1 }, { 20200, 20300, 10000 }, false, 0, {}, false },
        { "votes spent", C { kTYPE::SpendItem, Constants::kITEM_VOTE, 3 }, {}, false, 3, {}, true },
        { "votes held are not spent", C { kTYPE::SpendItem, Constants::kITEM_VOTE, 3 }, {}, false, 2, {}, false },
        { "every spot found", C { kTYPE::ObjectAllFind, 0, 0 }, {}, false, 0, { 1, 2 }, true },
        { "a spot left", C { kTYPE::ObjectAllFind, 0, 0 }, {}, false, 0, { 1 }, false },
        { "unknown kind", C { static_cast<kTYPE>(9), 20200, 0 }, { 20200 }, false, 0, {}, false },
    };
    // Use installs a fresh save for each case, so no case depends on the one before it.
    for (Case const& c : cases) {
        Use(c.route, c.chapter2Cleared, c.spentVotes, c.found);
        EXPECT_EQ(c.condition.IsAchieve(), c.expected) << c.name;
    }

    Use({ 20200 });
    // A row with an empty IF counts as achieved when asked directly. CheckAchievements still never
    // records one, because it picks rows by their first condition.
    AchieveData row;
    row.REWARD = 4;
    // Starts at -1 so that the 4 can only have been written by the call.
    int reward = -1;
    EXPECT_TRUE(row.IsAchieve(reward)) << "no condition holds";
    EXPECT_EQ(reward, 4);
    // One condition holds on this route and the other does not. The refusal also has to overwrite
    // the 4 from the call before with 0.
    row.IF = { C { kTYPE::ClearEpisode, 20200, 0 }, C { kTYPE::ClearEpisode, 20300, 0 } };
    EXPECT_FALSE(row.IsAchieve(reward)) << "every condition must hold";
    EXPECT_EQ(reward, 0);
}

TEST_F(Achievements, OnlyRowsWhoseFirstConditionIsAskedForAreJudgedAndThenNeedEveryCondition)
{
    Use({ 20200, 20300 }, true);
    // Both conditions of CHAPTER_AND_FAVOR hold here, Park standing at 5, but its first one is a
    // chapter. The FAVOR row is judged and fails, since Go is floored at 0 and needs 3.
    Achieve().CheckAchievements({ kTYPE::CharacterFavor });
    EXPECT_EQ(Recorded(), (std::vector<std::string> {})) << "favor alone is not the row's first condition";

    // Without 20300 Park stands at 1 of 5, so the row is judged now and fails on its second
    // condition.
    Use({ 20200 }, true);
    Achieve().CheckAchievements({ kTYPE::ClearChapter });
    EXPECT_EQ(Recorded(), (std::vector<std::string> {})) << "the chapter is cleared, the favor is short";

    Use({ 20200, 20300 }, true);
    Achieve().CheckAchievements({ kTYPE::ClearChapter });
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "CHAPTER_AND_FAVOR" }));
    EXPECT_GT(Data().GetAchievementClearDT("CHAPTER_AND_FAVOR"), 0) << "recorded with its time";
    EXPECT_EQ(Toasts(), (std::vector<std::string> { "Achievement unlocked: Kindred spirit" }));
}

TEST_F(Achievements, GoalsReachedTogetherGiveAToastEachAndOneGrantOfTheirSum)
{
    // Episode 20000 meets NO_REWARD, and 20200 meets both EPISODE and FAVOR, as Go gets 3. The
    // rewards are 0 + 2 + 1 = 3.
    Use({ 20000, 20200 });
    // The balance is compared with this value, so the test does not depend on what the save starts
    // with.
    int const before = Votes();
    Achieve().CheckAchievements({ kTYPE::ClearEpisode, kTYPE::CharacterFavor, static_cast<kTYPE>(9) });
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "EPISODE", "NO_REWARD", "FAVOR" })) << "table order; the unknown kind never holds";
    EXPECT_EQ(Toasts(), (std::vector<std::string> { "Achievement unlocked: First steps", "Achievement unlocked: Just looking",
                            "Achievement unlocked: Warm welcome" }));
    EXPECT_EQ(Votes(), before + 3);
    ASSERT_NE(VoteToast(), nullptr);
    EXPECT_EQ(VoteToast()->m_NumberText->Text(), "+3") << "one grant of the sum";
    // Ends when the widget goes or when its number changes, within 600 frames. The next check
    // tells the two apart: a second grant would leave a widget with another number.
    ASSERT_TRUE(game.StepFrames([] { return !VoteToast() || VoteToast()->m_NumberText->Text() != "+3"; }, 60 * 10));
    EXPECT_EQ(VoteToast(), nullptr) << "no second amount follows";

    // Once recorded, an achievement is never announced nor granted again.
    game.Step(60 * 4);
    // The first toasts must be gone by now, or the check after the second call could not tell old
    // ones from new.
    ASSERT_TRUE(Toasts().empty());
    Achieve().CheckAchievements({ kTYPE::ClearEpisode, kTYPE::CharacterFavor });
    EXPECT_TRUE(Toasts().empty());
    EXPECT_EQ(Votes(), before + 3);
    EXPECT_EQ(Recorded().size(), 3u);
}

TEST_F(Achievements, ARowWithoutConditionsIsNeverRecordedAndAZeroRewardGrantsNothing)
{
    Use({ 20000 });
    // Seven kinds are asked for, so NO_CONDITION is left out for having no first condition and not
    // for being of a kind nobody asked about. On this route only NO_REWARD is met.
    Achieve().CheckAchievements({ kTYPE::ClearEpisode, kTYPE::ClearChapter, kTYPE::CharacterFavor, kTYPE::SpendItem,
        kTYPE::EndingAllClear, kTYPE::StoryAllClear, kTYPE::ObjectAllFind });
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "NO_REWARD" }));
    EXPECT_FALSE(Data().IsAchievement("NO_CONDITION"));
    EXPECT_EQ(Votes(), 0);
    EXPECT_EQ(VoteToast(), nullptr) << "no vote widget for nothing won";
    // The file may be read only after the pending saves have been waited for; before that it might
    // not hold the record yet.
    EXPECT_TRUE(Data().WaitForSaves(testing_support::kTHREAD_WAIT));
    game.Step();
    auto const written = ReadSave(MainPath());
    ASSERT_TRUE(written);
    ASSERT_EQ(written->ACHIEVE_DATA.size(), 1u) << "the record is saved";
    EXPECT_EQ(written->ACHIEVE_DATA[0].INDEX, "NO_REWARD");
}

TEST_F(Achievements, TheVideoJudgesEpisodesOnItsLastFinishAndFavorOnItsStartAlsoAfterARestart)
{
    // Raises an event with the manager's own player, so the listeners can be tested without
    // playing a video through.
    auto raise = [](VideoPlayerManager::OnVideoPlayerHandler& event) { event.Raise(*VideoPlayerManager::Instance().Player()); };
    ASSERT_NE(VideoPlayerManager::Instance().Player(), nullptr);

    // This save already meets both FAVOR and EPISODE, so whatever is recorded after an event shows
    // which kinds that event judges.
    Use({ 20200 });
    raise(VideoPlayerManager::OnStartHandler());
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "FAVOR" })) << "the start judges favor only";
    raise(VideoPlayerManager::OnFinishHandler());
    EXPECT_EQ(Recorded().size(), 1u) << "a finish that is not the last judges nothing";
    raise(VideoPlayerManager::OnLastFinishHandler());
    // EPISODE comes second although it is first in the table, because it was recorded by a later
    // event.
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "FAVOR", "EPISODE" }));

    // A restart loads what is on the disk: the saves of the episodes above reach it first, however slow the disk.
    ASSERT_TRUE(DataManager::Instance().WaitForSaves(std::chrono::seconds(30)));
    game.Scene().FindWithTag("Initialization")->GetComponent<Initialization>()->ReStart();
    ASSERT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); })) << "the new title's steps make the manager again";
    game.Step(4);
    // The tables are loaded once more for the restarted game, before a save is judged against
    // them.
    TableManager::Instance().LoadDefaultBundles();
    // Adding 20300 lowers Go to 0, so the start records nothing this time. The last finish then
    // judges episodes and chapters, and Park's 5 completes the second row.
    Use({ 20200, 20300 }, true);
    raise(VideoPlayerManager::OnStartHandler());
    raise(VideoPlayerManager::OnLastFinishHandler());
    EXPECT_EQ(Recorded(), (std::vector<std::string> { "EPISODE", "CHAPTER_AND_FAVOR" })) << "the new manager listens";
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

}
