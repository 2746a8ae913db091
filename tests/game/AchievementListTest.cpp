/*
 * Tests the achievement list screen: how its rows come in over time, what the rows and the header
 * show, what closing or rebuilding does to a half-filled list, and how a rendered frame looks.
 * Each test first runs Boot, which waits for the managers, swaps the bundle source and reloads the
 * tables, and then Open, which creates the screen through the UI manager. Tests that need clears
 * write them into the user data between the two. Results are read back from the live screen by
 * node path, and time passes only when a test steps the game.
 */
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TimeZoneScope.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/resource/IBundleSource.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/TableManager.h"
#include "game/ui/achievement/UIReward.h"
#include "game/ui/achievement/UIRewardSlot.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using testing_support::ScreenProbe;

// Milliseconds of 2025-03-05 23:30 UTC.
constexpr std::int64_t kMARCH_5_2330_UTC = 1741217400000;

// n achievement rows "A0".."A{n-1}", each with the demo's first icon and texts.
std::string AchievementTable(int n)
{
    // With n = 0 the loop adds nothing and the result is "[]", a valid table without rows.
    std::string json = "[";
    for (int i = 0; i < n; ++i) {
        // The comma goes in front of each row but the first, because JSON allows none after the
        // last.
        if (i)
            json += ",";
        // REWARD is i + 1, so "A0" carries 1 and "A29" carries 30. The titles are all alike, which
        // leaves the quantity as the text that tells rows apart and proves their order.
        json += R"({"INDEX": "A)" + std::to_string(i)
            + R"(", "IMAGE_NAME": "ach_ferry", "TITLE_INDEX": 500001, "DESC_INDEX": 510001, "IF": [], "REWARD": )" + std::to_string(i + 1) + "}";
    }
    return json + "]";
}

// The demo story's packs, with the achievement table replaced when the test brings one.
class AchievementTableSource : public Varnock::IBundleSource {
public:
    explicit AchievementTableSource(std::optional<std::string> table)
        : m_Packs(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR))
        , m_Table(std::move(table))
    {
    }

    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override
    {
        // The dot after ACHIEVEMENT ends the name while leaving the extension open, so a file
        // whose name merely starts the same way still comes from the packs.
        if (m_Table && bundleName == "scripts" && file.find("Scripts/ACHIEVEMENT.") != std::string_view::npos)
            return m_Table;
        // Without packs the answer is nullopt, the same as for a file that was not found.
        return m_Packs ? m_Packs->LoadBundleText(bundleName, file) : std::nullopt;
    }
    // The replacement table is served as text only; a request for bytes goes to the packs even for
    // the same name.
    std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view bundleName, std::string_view file) override
    {
        return m_Packs ? m_Packs->LoadBundleBytes(bundleName, file) : std::nullopt;
    }

private:
    std::unique_ptr<LocalContentBundleSource> m_Packs;
    // Empty means the demo's own table. The text "[]" is a value and does replace it.
    std::optional<std::string> m_Table;
};

// The game booted past its title steps over the demo story's tables (or the demo with an achievement table
// of its own) and the server texts in English.
class AchievementList : public ::testing::Test {
public:
    // An argument of 0 and no argument differ: 0 installs an empty table, nullopt keeps the
    // demo's.
    void Boot(std::optional<int> rows = std::nullopt)
    {
        EXPECT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); }));
        game.Step(4);
        // The source has to be in place before LoadDefaultBundles, or the tables would be read
        // from the one set during the boot.
        Varnock::ResourceManager::Instance().SetBundleSource(
            std::make_unique<AchievementTableSource>(rows ? std::optional<std::string>(AchievementTable(*rows)) : std::nullopt));
        TableManager::Instance().LoadDefaultBundles();
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", "ENGLISH", true, true));
    }

    UIReward* Open()
    {
        UIInstanceManager::Instance().Create<UIReward>(Constants::kPREFAB_REWARD_UI_REWARD, [this](UIReward*) { ++opened; },
            [this] { ++closed; });
        return List();
    }
    // Asked of the manager at each call, so the answer follows the screen being closed and opened.
    static UIReward* List() { return UIInstanceManager::Instance().GetObject<UIReward>(); }
    // Dereferences List(), so it may only be used while the screen is open; RowsShown checks that
    // first.
    static ScreenProbe Probe() { return ScreenProbe(*List()); }
    // The rows in the list (the pool's idle ones are switched off), each read by the row template's names.
    static std::vector<ScreenProbe> RowsShown()
    {
        std::vector<ScreenProbe> rows;
        if (!List())
            return rows;
        // Children are taken in their order under the content node, which the table order checks
        // depend on.
        if (engine::SceneObject* content = Probe().Object("Panel/List/Viewport/Content"))
            for (auto const& child : content->Children())
                if (child->ActiveSelf() && child->GetComponent<UIRewardSlot>())
                    rows.emplace_back(*child);
        return rows;
    }
    static std::size_t Rows() { return RowsShown().size(); }
    // Writes the record directly, without asking whether the table has the id. That is how a test
    // can add clears for rows that do not exist.
    static void Clear(std::string const& id, std::int64_t at) { DataManager::Instance().GetUserData()->ACHIEVE_DATA.emplace_back(id, at); }

    testing_support::GameHarness game;
    int opened { 0 };
    int closed { 0 };
};

// The last entry of perSecond has to equal rows, since the test compares the count with rows once
// it has walked the list.
struct PacingCase {
    int rows;
    // Rows shown at the start and after each further second.
    std::vector<std::size_t> perSecond;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside PacingCase; without it
// a failing case is printed as raw bytes.
void PrintTo(PacingCase const& c, std::ostream* out) { *out << c.rows << " rows"; }

class RowPacing : public AchievementList, public ::testing::WithParamInterface<PacingCase> { };

// With 30 rows the list shows 11 at once, 22 after a second and 30 after two, the last step
// bringing the 8 that are left.
TEST_P(RowPacing, RowsComeInStepsOfElevenASecondApartInTableOrder)
{
    PacingCase const& c = GetParam();
    Boot(c.rows);
    UIReward* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(opened, 1);
    for (std::size_t step = 0; step < c.perSecond.size(); ++step) {
        EXPECT_EQ(Rows(), c.perSecond[step]) << "after " << step << " s";
        // Each pass takes 61 frames: 59 that must change nothing, then 2 that carry the list over
        // the end of the second.
        game.Step(59);
        EXPECT_EQ(Rows(), c.perSecond[step]) << "nothing more within the second";
        game.Step(2);
    }
    EXPECT_EQ(Rows(), static_cast<std::size_t>(c.rows));
    // Time enough for two more steps, so a routine that ran on past the table's end would be
    // caught.
    game.Step(120);
    EXPECT_EQ(Rows(), static_cast<std::size_t>(c.rows)) << "the rows are done";
    ScreenProbe const probe(*list);
    EXPECT_EQ(probe.Text("Header/Count/Max"), std::to_string(c.rows));
    EXPECT_EQ(probe.Text("Header/Count/Current"), "0");
    // For the empty table the share would be 0 / 0. NaN equals nothing, so this also demands a
    // plain 0 there.
    EXPECT_EQ(probe.Get<engine::Image>("Header/Bar/Fill")->FillAmount(), 0.0f);
    auto const rows = RowsShown();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].Text("Reward/Qty"), std::to_string(i + 1)) << "table order";
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

// One row over a step, two full steps with a remainder, a step filled exactly, and no rows.
INSTANTIATE_TEST_SUITE_P(TableSizes, RowPacing,
    ::testing::Values(PacingCase { 12, { 11, 12 } }, PacingCase { 30, { 11, 22, 30 } }, PacingCase { 11, { 11 } }, PacingCase { 0, { 0 } }));

TEST_F(AchievementList, ARowShowsItsStateAndAClearShowsTheLocalDay)
{
    // POSIX zone strings count westward, so "UTC-9" lies nine hours ahead of UTC: 23:30 on March 5
    // becomes 08:30 on March 6.
    testing_support::TimeZoneScope seoul("UTC-9");
    Boot();
    auto const& table = TableManager::Instance().GetAchieveDatas();
    ASSERT_GE(table.size(), 3u);
    // Row 1 is cleared and row 0 is not, so one screen covers both states.
    Clear(table[1].INDEX, kMARCH_5_2330_UTC);
    UIReward* list = Open();
    ASSERT_NE(list, nullptr);
    // Holds without stepping only while the demo's table fits in the first step of 11 rows.
    ASSERT_EQ(Rows(), table.size());
    ScreenProbe const probe(*list);
    EXPECT_EQ(probe.Text("Header/Count/Current"), "1");
    EXPECT_FLOAT_EQ(probe.Get<engine::Image>("Header/Bar/Fill")->FillAmount(), 1.0f / static_cast<float>(table.size()));

    struct Case {
        std::size_t row;
        bool cleared;
        char const* date;
    };
    for (Case const c : { Case { 0, false, "" }, Case { 1, true, "2025/03/06" } }) {
        SCOPED_TRACE(c.row);
        ScreenProbe const slot = RowsShown()[c.row];
        AchieveData const& row = table[c.row];
        EXPECT_EQ(slot.Text("Name"), Varnock::TextManager::Instance().GetBundleText(row.TITLE_INDEX));
        EXPECT_EQ(slot.Text("Desc"), Varnock::TextManager::Instance().GetBundleText(row.DESC_INDEX));
        EXPECT_EQ(slot.Text("Reward/Qty"), std::to_string(row.REWARD));
        EXPECT_EQ(slot.Sprite("Icon"), row.IMAGE_NAME + (c.cleared ? "_on" : "_off"));
        EXPECT_EQ(slot.Shown("UnClear"), !c.cleared);
        EXPECT_EQ(slot.Shown("Cleared"), c.cleared);
        EXPECT_EQ(slot.Shown("Glow"), c.cleared);
        EXPECT_EQ(slot.Text("Cleared/Date"), c.date);
    }
    EXPECT_EQ(UIRewardSlot::ClearDateText(kMARCH_5_2330_UTC), "2025/03/06");
    {
        // The same moment under another zone must give another day, so the text cannot come from a
        // zone remembered at the first call.
        testing_support::TimeZoneScope utc("UTC0");
        EXPECT_EQ(UIRewardSlot::ClearDateText(kMARCH_5_2330_UTC), "2025/03/05") << "the same clear in UTC";
    }
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

// Three clears against two rows would fill the bar to 3 / 2 = 1.5. The fill is held at 1 while the
// count still shows all 3.
TEST_F(AchievementList, ClearsNoLongerInTheTableNeverFillThePastFull)
{
    Boot(2);
    for (char const* id : { "A0", "GONE_1", "GONE_2" })
        Clear(id, kMARCH_5_2330_UTC);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Probe().Text("Header/Count/Current"), "3");
    EXPECT_EQ(Probe().Text("Header/Count/Max"), "2");
    EXPECT_EQ(Probe().Get<engine::Image>("Header/Bar/Fill")->FillAmount(), 1.0f);
}

TEST_F(AchievementList, ClosingWhileRowsComeInEndsTheRoutineAndHandsTheRowsBack)
{
    Boot(30);
    Open();
    ASSERT_EQ(Rows(), 11u);
    game.PressBack();
    game.Step();
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<UIReward>());
    EXPECT_EQ(closed, 1) << "the opener goes on";
    // Long enough for the two steps still due when the screen closed; had the routine lived on,
    // there would be more than 11 slots.
    game.Step(200);
    EXPECT_EQ(Varnock::PoolManager::Instance().IdleCount<UIRewardSlot>(), 11u) << "the rows made are back in the pool, none made later";
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

TEST_F(AchievementList, ARebuildWhileRowsComeInStartsOverWithoutDoubles)
{
    Boot(30);
    UIReward* list = Open();
    game.Step(61);
    ASSERT_EQ(Rows(), 22u);
    // The rebuild comes after the second step, so the count falls from 22 back to 11 at once. An
    // old routine still running would add its rows to the new ones.
    list->Notify(UIReward::kNOTIFY::UpdateState);
    EXPECT_EQ(Rows(), 11u);
    game.Step(200);
    ASSERT_EQ(Rows(), 30u);
    std::vector<std::string> quantities;
    for (ScreenProbe const& row : RowsShown())
        quantities.push_back(row.Text("Reward/Qty"));
    // Quantities 1 to 30 in order prove that no row is missing, doubled or misplaced, which the
    // count alone would not.
    for (std::size_t i = 0; i < quantities.size(); ++i)
        EXPECT_EQ(quantities[i], std::to_string(i + 1));
}

TEST_F(AchievementList, LooksLikeTheGame)
{
    testing_support::TimeZoneScope seoul("UTC-9");
    Boot();
    auto const& table = TableManager::Instance().GetAchieveDatas();
    Clear(table[0].INDEX, kMARCH_5_2330_UTC);
    // Forty days later, 23:30 UTC on April 14, which the list dates April 15 in this zone. The LL
    // is needed because the product exceeds a 32-bit int.
    Clear(table[2].INDEX, kMARCH_5_2330_UTC + 86400000LL * 40);
    Open();
    game.Step(3);
    auto const file = game.DataFolder() / "achievement_list_en.png";
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / file.filename(), std::filesystem::copy_options::overwrite_existing);

    // PixelAt counts y from the bottom, so a point 86 below the top is read at 1080 - 86 = 994.
    auto const surface = testing_support::RenderFrame(game);
    // The bar's fill starts at its left end (620 + 4 from the left, 68 + 18 below the top) and is lit for 2 of 9.
    engine::Color const fill = surface->PixelAt(640, 1080 - 86);
    EXPECT_GT(fill.r, fill.b + 0.3f) << "the golden fill";
    engine::Color const empty = surface->PixelAt(1840, 1080 - 86);
    EXPECT_LT(empty.r, 0.4f) << "the bar past the fill";
    // The first row's panel sits below the header.
    engine::Color const row = surface->PixelAt(960, 1080 - 200 - 8 - 75);
    EXPECT_GT(row.b, row.g) << "the plum row";
    EXPECT_TRUE(game.Problems().empty()) << game.Problems().front();
}

}
