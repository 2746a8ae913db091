#include "tests/game/StoryTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace story_testing;

// The epilogues of a chapter open by themselves when the story is left; what the player is given of them
// is their album scene, announced by the reward popup, and that scene plays the epilogue's own clip.
TEST(StoryEpilogue, AnEpilogueOpenedOnLeavingIsOfferedAsAnAlbumSceneThatPlaysItsClip)
{
    StoryGame g;
    // Seoyun's favor of chapter 1 (1 + 3 by the second choice) opens her epilogue, 10950.
    g.Explore({ 10000, 10100, 10200, 10400, 10500, 10600, 10700 });
    g.Play(10700);
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(g.Director().IsPlay());
    EXPECT_FALSE(g.Data().IsClearEpisodeData(10950));
    g.Director().ExitEpisode();
    g.game.Step(3);

    EXPECT_TRUE(g.Data().IsClearEpisodeData(10950)) << "the exit enters and clears the epilogue";
    StoryNode const epilogue = StoryNodes::Get(10950);
    ASSERT_TRUE(epilogue);
    ASSERT_EQ(epilogue->REWARD.size(), 1u);
    int const scene = epilogue->REWARD[0].INDEX;
    EXPECT_EQ(g.Data().GetItemQty(scene), 1);
    EXPECT_EQ(g.Logged("CutsceneReward"), std::vector<std::string> { "CutsceneReward " + std::to_string(scene) })
        << "the reward popup announces the scene once the story is left";
    std::optional<AlbumData> const album = TableManager::Instance().GetAlbumData(scene);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->VIDEO_FILE, epilogue->VIDEO_FILE) << "the album scene is the epilogue itself";

    g.Director().PlayAlbumStory(*album);
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().IsVideoPlaying(); }));
    EXPECT_EQ(g.Video().GetClipName(), epilogue->VIDEO_FILE);
}

// Every epilogue of the demo story gives an album scene, and each of them plays the epilogue's clip.
TEST(StoryEpilogue, EveryDemoEpilogueSceneIsItsEpiloguesClip)
{
    StoryGame g;
    int epilogues = 0;
    for (ChapterSeqData const& chapter : TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::NONE))
        for (ChapterIndividualSeqData const& node : TableManager::Instance().GetChapterEpilougeSeqData(chapter.INDEX)) {
            SCOPED_TRACE(node.INDEX);
            ++epilogues;
            ASSERT_FALSE(node.REWARD.empty()) << "an epilogue leaves the player something to watch";
            for (IndexData const& item : node.REWARD) {
                std::optional<AlbumData> const album = TableManager::Instance().GetAlbumData(item.INDEX);
                ASSERT_TRUE(album);
                EXPECT_EQ(album->VIDEO_FILE, node.VIDEO_FILE);
            }
        }
    EXPECT_GT(epilogues, 0);
}

}
