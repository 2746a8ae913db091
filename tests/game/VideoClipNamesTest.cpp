/*
 * Checks that the video clip helpers agree with one another: the group name built from a chapter
 * number, the group looked up from a clip name, and the tables of clip names.
 */
#include "game/data/VideoClipNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kVIDEO = VideoClipNames::kVIDEO;

TEST(VideoClipNames, ChapterGroupNamesArePaddedToTwoDigits)
{
    struct Case {
        int chapter;
        char const* name;
    };
    // The sign counts towards the two characters, so -1 gets no zero. The smallest int is written
    // as a subtraction because 2147483648 does not fit an int.
    Case const cases[] { { 1, "Chapter01" }, { 9, "Chapter09" }, { 10, "Chapter10" }, { 11, "Chapter11" }, { 0, "Chapter00" },
        { 123, "Chapter123" }, { -1, "Chapter-1" }, { -2147483647 - 1, "Chapter-2147483648" } };
    for (auto const& c : cases)
        EXPECT_EQ(VideoClipNames::ChapterGroupName(c.chapter), c.name) << c.chapter;
}

// The pack the lobby and the chapter entry download is the group the player looks its clips up in.
TEST(VideoClipNames, AChapterGroupIsTheGroupOfItsEpisodeClips)
{
    // The clip name carries the plain number and the group name the padded one: EPISODE_1_01 must
    // lead to Chapter01.
    for (int chapter = 1; chapter <= 11; ++chapter) {
        kVIDEO const group = VideoClipNames::GetVideoType("EPISODE_" + std::to_string(chapter) + "_01");
        ASSERT_NE(group, kVIDEO::None) << chapter;
        EXPECT_EQ(engine::EnumToString(group), VideoClipNames::ChapterGroupName(chapter));
    }
    for (int chapter : { 0, 12, 100 })
        EXPECT_EQ(VideoClipNames::GetVideoType("EPISODE_" + std::to_string(chapter) + "_01"), kVIDEO::None) << chapter;
}

TEST(VideoClipNames, TheClipTablesOnlyNameChapterGroups)
{
    for (auto const* table : { &VideoClipNames::kOBJECT_VIDEO_TYPE(), &VideoClipNames::kALBUM_VIDEO_TYPE() })
        for (auto const& [name, group] : *table) {
            // Compares by enum order, so it rejects groups declared before Chapter01.
            EXPECT_GE(group, kVIDEO::Chapter01) << name;
            EXPECT_EQ(VideoClipNames::GetVideoType(name), group) << name;
        }
    for (auto const& name : VideoClipNames::kMP4_VIDEO_LIST()) {
        EXPECT_TRUE(VideoClipNames::kALBUM_VIDEO_TYPE().contains(name)) << name;
        EXPECT_EQ(VideoClipNames::GetExtension(kVIDEO::Album, name), ".mp4") << name;
    }
}

}
