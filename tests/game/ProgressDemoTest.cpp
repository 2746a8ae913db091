/*
 * Plays the first chapter of the demo content twice, with different choices, and checks the route,
 * favor, items, counts and epilogue after each pass. ProgressDemo loads the real packs and starts
 * a save, PlayPath then drives the episodes in order, and the tests read the results from
 * DataManager. The second pass builds on the save the first one left, so the steps cannot be
 * reordered.
 */
#include "tests/game/ProgressTestSupport.h"

#include "game/manager/LocalContentBundleSource.h"

namespace {

using namespace progress_testing;

// The first chapter of the demo story, read from the packs the build made, played from a first-run save.
class ProgressDemo : public ProgressTest {
protected:
    // The bundle source must be set before the tables are loaded from it, and the tables must be
    // there before Start.
    void SetUp() override
    {
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs without
        // content.
        ASSERT_TRUE(source);
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        m_Tables.LoadDefaultBundles();
        Start();
        // CheckEpilougePopup is called later for this running chapter.
        m_Story->runningChapter = 1;
    }

    std::vector<std::pair<int, int>> Favor() const
    {
        std::vector<std::pair<int, int>> out;
        for (auto const& entry : m_Data.GetRouteFavor())
            out.emplace_back(entry.CHAR_CODE, entry.QTY);
        return out;
    }

    void PlayPath(std::vector<int> const& path)
    {
        // Each episode is played together with the one that follows it, the last one with 0: {
        // 10200, 10400 } becomes Play(10200, 10400) and Play(10400, 0).
        for (std::size_t i = 0; i < path.size(); ++i)
            Play(path[i], i + 1 < path.size() ? path[i + 1] : 0);
    }
};

TEST_F(ProgressDemo, TwoPlayThroughsOfTheFirstChapter)
{
    std::vector<int> const first { 10000, 10100, 10200, 10300, 10500, 10600, 10700, 10900 };
    PlayPath(first);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, first);
    EXPECT_EQ(Favor(), (std::vector<std::pair<int, int>> { { 2, 5 }, { 3, 2 }, { 4, 2 }, { 6, 1 } })) << "the chat 10300 counts for both writers";
    EXPECT_EQ(m_Data.GetItemQty(2100), 1);
    EXPECT_EQ(m_Data.GetItemQty(2104), 1);
    m_Data.CheckEpilougePopup();
    EXPECT_FALSE(m_Data.IsEnterEpisodeData(10950)) << "Park's favor is 2, the epilogue needs 3";
    // Eight episodes were played and two of them are choices, which leaves 6. The second pass adds
    // 10400 and 10800, hence the 8 further down.
    EXPECT_EQ(m_Data.GetClearEpisodeCount(1), 6);

    // From the map, back to the first choice, and the other way this time.
    m_Data.SetEnterStory(10200, Enter::Target);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200 }));
    std::vector<int> const second { 10200, 10400, 10500, 10600, 10800, 10900 };
    PlayPath(second);
    // Favor belongs to the route and is not added up over passes: character 2 drops from 5 to 1,
    // and character 4 disappears. Character 3 now has 4, enough for the epilogue.
    EXPECT_EQ(Favor(), (std::vector<std::pair<int, int>> { { 2, 1 }, { 3, 4 }, { 5, 2 }, { 6, 1 } }));
    EXPECT_EQ(m_Data.GetItemQty(2104), 1) << "the chapter's last episode rewards once";
    // Links to following episodes are collected over both passes, while the route holds the latest
    // way only.
    EXPECT_EQ(m_Data.GetStoryEpisodeData(10200).NEXT_INDEX, (std::vector<int> { 10300, 10400 }));

    m_Data.CheckEpilougePopup();
    EXPECT_TRUE(m_Data.IsClearEpisodeData(10950));
    EXPECT_EQ(m_Data.GetItemQty(2105), 1);
    EXPECT_EQ(m_Data.GetClearEpilougeNumber(1), 1);
    EXPECT_EQ(m_Data.GetClearEpisodeCount(1), 8) << "choices and the epilogue left out";
    EXPECT_EQ(m_Data.GetCurrentEpisodeData().INDEX, 10900);

    // Choosing the first play's episodes on the map brings back the route that led to them.
    m_Data.SetEnterStory(10700, Enter::Target);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200, 10400, 10500, 10600, 10700 }))
        << "10500 was last entered from 10400";
    m_Data.SetEnterStory(10300, Enter::Target);
    EXPECT_EQ(Save().STORY_DATA.CURRENT_ROUTE, (std::vector<int> { 10000, 10100, 10200, 10300 }));
    EXPECT_EQ(AttributionEvents(), (std::vector<std::string> { "PROLOGUE_CLEAR" }));
    EXPECT_EQ(Written(), Save());
}

}
