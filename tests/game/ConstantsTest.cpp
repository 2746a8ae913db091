/*
 * Pins down constants and enum names that must match exact text or numbers, so an accidental edit
 * shows up as a failed test. Prefab paths are compared with literals and with the combined path
 * list, layers with the canvas tag they map to, and chapter numbers with their first episode
 * index. The last test runs the engine's enum lookup in both directions. The tests share no state
 * and can run in any order.
 */
#include "game/constants/Constants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Constants, ScreenTemplatePathsAreExact)
{
    // Both members are string_view, so the comparisons look at the characters; with char const*
    // EXPECT_EQ would compare addresses.
    struct Case {
        std::string_view constant;
        std::string_view path;
    };
    // The rows stand in the same order as kALL_PREFAB_PATHS, because the loop compares row i with
    // entry i of that list. A new prefab needs its constant, its place in the list and a row at
    // the same position here; UIChapterSelect, for example, is index 1 in both.
    Case const cases[] {
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP, "Prefabs/UI/Chapter/UIChapterMap" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT, "Prefabs/UI/Chapter/UIChapterSelect" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT_SLOT, "Prefabs/UI/Chapter/UIChapterSelectSlot" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_NOMAL_SLOT, "Prefabs/UI/Chapter/UIChapterNomalSlot" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_VIDEO_SLOT, "Prefabs/UI/Chapter/UIChapterVideoSlot" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_START_SLOT, "Prefabs/UI/Chapter/UIChapterStartSlot" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_LINE, "Prefabs/UI/Chapter/UIChapterLine" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_LOCK_OBJECT, "Prefabs/UI/Chapter/UIChapterLockObject" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_FINISH_OBJECT, "Prefabs/UI/Chapter/UIChapterFinishObject" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_OBJECT, "Prefabs/UI/Chapter/UIChapterEndingObject" },
        { Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT, "Prefabs/UI/Chapter/UIChapterEndingSelectSlot" },
        { Constants::kPREFAB_LOBBY_UI_LOBBY, "Prefabs/UI/Lobby/UILobby" },
        { Constants::kPREFAB_LOBBY_UI_LOBBY_NOTICE, "Prefabs/UI/Lobby/UILobbyNotice" },
        { Constants::kPREFAB_BUNDLE_UI_BUNDLE, "Prefabs/UI/Bundle/UIBundle" },
        { Constants::kPREFAB_SETTING_UI_SETTING, "Prefabs/UI/Setting/UISetting" },
        { Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP, "Prefabs/UI/Setting/UISettingPrivacyPopup" },
        { Constants::kPREFAB_SETTING_UI_SETTING_ACCOUNT_LINK_POPUP, "Prefabs/UI/Setting/UISettingAccountLinkPopup" },
        { Constants::kPREFAB_STORY_UI_STORY_OPTION, "Prefabs/UI/Story/UIStoryOption" },
        { Constants::kPREFAB_STORY_UI_STORY_SCRIPT, "Prefabs/UI/Story/UIStoryScript" },
        { Constants::kPREFAB_STORY_UI_STORY_SELECT, "Prefabs/UI/Story/UIStorySelect" },
        { Constants::kPREFAB_STORY_UI_STORY_SELECT_SLOT, "Prefabs/UI/Story/UIStorySelectSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_VIDEO, "Prefabs/UI/Story/UIStoryVideo" },
        { Constants::kPREFAB_STORY_UI_STORY_MENU_POPUP, "Prefabs/UI/Story/UIStoryMenuPopup" },
        { Constants::kPREFAB_STORY_UI_STORY_FAVOR, "Prefabs/UI/Story/UIStoryFavor" },
        { Constants::kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP, "Prefabs/UI/Story/UIStorySettlementPopup" },
        { Constants::kPREFAB_STORY_UI_STROY_SETTLEMENT_SLOT, "Prefabs/UI/Story/UIStorySettlementCharacterSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_OBJECT, "Prefabs/UI/Story/UIStoryObject" },
        { Constants::kPREFAB_STORY_UI_STORY_OBJECT_SLOT, "Prefabs/UI/Story/UIStoryObjectSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT, "Prefabs/UI/Story/UIStoryChat" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT_PROFILE_SLOT, "Prefabs/UI/Story/UIStoryChatProfileSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT_SENT_MSG_SLOT, "Prefabs/UI/Story/UIStoryChatSentMsgSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT_SYSTEM_MSG_SLOT, "Prefabs/UI/Story/UIStoryChatSystemMsgSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT_RECEPTION_MSG_SLOT, "Prefabs/UI/Story/UIStoryChatReceptionMsgSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_CHAT_SELECT_SLOT, "Prefabs/UI/Story/UIStoryChatSelectSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP, "Prefabs/UI/Story/UIStoryEndingPopup" },
        { Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT, "Prefabs/UI/Story/UIStoryEndingSelect" },
        { Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT_SLOT, "Prefabs/UI/Story/UIStoryEndingSelectSlot" },
        { Constants::kPREFAB_STORY_UI_STORY_DEBUG, "Prefabs/UI/Story/UIStoryDebug" },
        { Constants::kPREFAB_RANKING_UI_RANKING, "Prefabs/UI/Ranking/UIRanking" },
        { Constants::kPREFAB_RANKING_UI_RANKING_USER_SLOT, "Prefabs/UI/Ranking/UIRankingUserSlot" },
        { Constants::kPREFAB_RANKING_UI_RANKING_CHAR_BIG_SLOT, "Prefabs/UI/Ranking/UIRankingCharBigSlot" },
        { Constants::kPREFAB_RANKING_UI_RANKING_CHAR_SMALL_SLOT, "Prefabs/UI/Ranking/UIRankingCharSmallSlot" },
        { Constants::kPREFAB_RANKING_UI_RANKING_VOTE_POPUP, "Prefabs/UI/Ranking/UIRankingVotePopup" },
        { Constants::kPREFAB_ALBUM_UI_ALBUM, "Prefabs/UI/Album/UIAlbum" },
        { Constants::kPREFAB_ALBUM_UI_ALBUM_CUT_SCENE_SLOT, "Prefabs/UI/Album/UIAlbumCutSceneSlot" },
        { Constants::kPREFAB_COMMON_UI_POPUP, "Prefabs/UI/Common/UIPopup" },
        { Constants::kPREFAB_COMMON_UI_TOAST, "Prefabs/UI/Common/UIToast" },
        { Constants::kPREFAB_COMMON_UI_ACHIEVEMENT_REWARD, "Prefabs/UI/Common/UIAchievementReward" },
        { Constants::kPREFAB_COMMON_UI_ENDING_CREDITS, "Prefabs/UI/Common/UIEndingCredits" },
        { Constants::kPREFAB_COMMON_UI_TOUCH_EFFECT, "Prefabs/UI/Common/UITouchEffect" },
        { Constants::kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE, "Prefabs/UI/Common/UIPrivacyAgeAgreePopup" },
        { Constants::kPREFAB_COMMON_UI_NETWORK_PROGRESS, "Prefabs/UI/Common/UINetworkProgress" },
        { Constants::kPREFAB_REWARD_UI_REWARD, "Prefabs/UI/Reward/UIReward" },
        { Constants::kPREFAB_REWARD_UI_REWARD_SLOT, "Prefabs/UI/Reward/UIRewardSlot" },
        { Constants::kPREFAB_COMMON_UI_REWARD_POPUP, "Prefabs/UI/Reward/UIRewardPopup" },
        { Constants::kPREFAB_TITLE_UI_TITLE, "Prefabs/UI/Title/UITitle" },
        { Constants::kPREFAB_UI_EMAIL_POPUP, "Prefabs/UI/Common/UIEmailPopup" },
    };
    // This must be an ASSERT: the loop takes its bound from the table, so going on with a shorter
    // list would read past the end of kALL_PREFAB_PATHS.
    ASSERT_EQ(std::size(cases), Constants::kALL_PREFAB_PATHS.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The two checks catch different slips: the first a constant with the wrong text, the
        // second a list entry that is swapped or out of step with the table.
        EXPECT_EQ(cases[i].constant, cases[i].path);
        EXPECT_EQ(Constants::kALL_PREFAB_PATHS[i], cases[i].path);
    }
    // A set drops duplicates, so its size falls below the list's as soon as two entries share a
    // path. The pairwise comparison alone would miss a path repeated in both places.
    std::set<std::string_view> const distinct(Constants::kALL_PREFAB_PATHS.begin(), Constants::kALL_PREFAB_PATHS.end());
    EXPECT_EQ(distinct.size(), Constants::kALL_PREFAB_PATHS.size());
}

TEST(Constants, LayerToCanvas)
{
    struct Case {
        int layer;
        kTAG canvas;
    };
    // Layers 6, 7 and 8 have a canvas of their own. Layers 5 and 9 test the edges of that range
    // and 0 and 31 lie further out; those four fall back to UICanvas. The layer is streamed into
    // the failure text to show which case failed.
    for (Case const c : { Case { 0, kTAG::UICanvas }, Case { 5, kTAG::UICanvas }, Case { 6, kTAG::FrontCanvas }, Case { 7, kTAG::PopupCanvas },
             Case { 8, kTAG::ParticleCanvas }, Case { 9, kTAG::UICanvas }, Case { 31, kTAG::UICanvas } })
        EXPECT_EQ(Constants::GetTagToLayer(c.layer), c.canvas) << c.layer;
}

TEST(Constants, ChapterFirstEpisodesAreChapterTimesTenThousand)
{
    // Listed in chapter order, since the position stands for the chapter number: chapter 3 is
    // firsts[2] and must be 30000.
    int const firsts[] { Constants::CHPATER1_FIRST_INDEX, Constants::CHPATER2_FIRST_INDEX, Constants::CHPATER3_FIRST_INDEX,
        Constants::CHPATER4_FIRST_INDEX, Constants::CHPATER5_FIRST_INDEX, Constants::CHPATER6_FIRST_INDEX,
        Constants::CHPATER7_FIRST_INDEX, Constants::CHPATER8_FIRST_INDEX, Constants::CHPATER9_FIRST_INDEX,
        Constants::CHPATER10_FIRST_INDEX, Constants::CHPATER11_FIRST_INDEX };
    // Counts from 1 to fit the multiplication, hence the minus one in the index. The bound 11 has
    // to grow along with the array, or a new last chapter goes unchecked.
    for (int chapter = 1; chapter <= 11; ++chapter)
        EXPECT_EQ(firsts[chapter - 1], chapter * 10000);
    EXPECT_FALSE(Constants::kCLOUD_FRONT_PATH.ends_with('/'));
}

TEST(SharedEnums, NamesUsedAsDataRoundTrip)
{
    // Tags, clip keys, atlas and bundle names are member names: a renamed member breaks the data.
    EXPECT_EQ(engine::EnumName(kTAG::AudioSourceForEffect), "AudioSourceForEffect");
    EXPECT_EQ(engine::EnumParse<kTAG>("Initialization"), kTAG::Initialization);
    EXPECT_EQ(engine::EnumName(kSFX::EXIT_POPUP), "EXIT_POPUP");
    // The number is checked apart from the name: renumbering the member would leave the name
    // lookup passing but fail here.
    EXPECT_EQ(engine::EnumRaw(kSFX::EXIT_POPUP), 17);
    EXPECT_EQ(engine::EnumParse<kSFX>("CONFIRM"), kSFX::CONFIRM);
    EXPECT_EQ(engine::EnumParse<kSFX>("CANCEL"), kSFX::CANCEL);
    EXPECT_EQ(engine::EnumName(kBGM::ENDING_SELECT), "ENDING_SELECT");
    EXPECT_EQ(engine::EnumName(kSPRITE::ChapterThumnail), "ChapterThumnail");
    EXPECT_EQ(engine::EnumRaw(kCHARACTER::Char_Hide_Park), 99);
    EXPECT_EQ(engine::EnumName(kBUNDLE::Scripts), "Scripts");
    // Adding or removing a member means changing these counts by hand. The u suffix keeps both
    // sides unsigned, as size() is.
    EXPECT_EQ(engine::EnumMembers<kSFX>().size(), 18u);
    EXPECT_EQ(engine::EnumMembers<kTAG>().size(), 11u);
    // Walks the member table so that new sprites are covered without a new line here. It fails if
    // a listed name does not parse or parses to another value.
    for (auto const& entry : engine::EnumMembers<kSPRITE>())
        EXPECT_EQ(engine::EnumParse<kSPRITE>(entry.name), entry.value);
}

}
