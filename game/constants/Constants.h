/*
 * Gathers the numbers, names and resource paths that game code shares, as static members of a
 * class that is used without an object. The constexpr values are compiled into the code that
 * includes them, so changing one means rebuilding its users. The three addresses are only
 * declared, because their text comes from build settings and is defined in Constants.cpp. Template
 * paths are declared one by one and then listed again in kALL_PREFAB_PATHS, and the two places
 * have to be kept in step by hand.
 */
#pragma once

#include "game/constants/SharedEnums.h"

#include "engine/core/Math.h"

#include <array>
#include <string_view>

// The game's fixed values: version, item and text codes, first episodes of the chapters, addresses, root
// folders, server request codes and the resource path of every screen template.
class Constants {
public:
    static constexpr int kVERSION = 14;
    // Content-delivery base address for bundles and videos, without a trailing slash (a build setting).
    static std::string_view const kCLOUD_FRONT_PATH;
    static constexpr int kITEM_VOTE = 50;
    static constexpr int kINDEX_START_GAME = 4004;
    static constexpr int kINDEX_CONTINUE_GAME = 4005;
    // This and the next constant are bare names without folder or extension, not paths that can be
    // opened as they stand.
    static constexpr std::string_view kINTRO_VIDEO = "INTRO";
    static constexpr std::string_view kENDING_SELECT_VIDEO = "ENDING_SELECT";
    // Width comes first, then height. The maximum and basic sizes are equal at present, so using
    // one where the other is meant makes no difference until one of them changes.
    static constexpr engine::Vec2 kSCREEN_SIZE_MAX { 1920, 1080 };
    static constexpr engine::Vec2 kSCREEN_SIZE_BASIC { 1920, 1080 };
    // The element count is written out. A fifth value without raising the 4 does not compile,
    // while raising the count without adding a value leaves a 0 at the end of the list.
    static constexpr std::array<int, 4> kLINE_LEFT_ALIGNED { 51640, 70402, 70403, 100502 };
    // Chapter n starts at n times 10000: chapter 3 at 30000, chapter 11 at 110000. That leaves
    // 10000 indexes before the next chapter, 20000 to 29999 for chapter 2, and whole-number
    // division by 10000 gives the chapter back: 29999 / 10000 = 2.
    static constexpr int CHPATER1_FIRST_INDEX = 10000;
    static constexpr int CHPATER2_FIRST_INDEX = 20000;
    static constexpr int CHPATER3_FIRST_INDEX = 30000;
    static constexpr int CHPATER4_FIRST_INDEX = 40000;
    static constexpr int CHPATER5_FIRST_INDEX = 50000;
    static constexpr int CHPATER6_FIRST_INDEX = 60000;
    static constexpr int CHPATER7_FIRST_INDEX = 70000;
    static constexpr int CHPATER8_FIRST_INDEX = 80000;
    static constexpr int CHPATER9_FIRST_INDEX = 90000;
    // From here on the indexes have six digits. They must be compared as numbers, because as text
    // "100000" sorts before "20000".
    static constexpr int CHPATER10_FIRST_INDEX = 100000;
    // This is the last start index listed, so no constant here marks where chapter 11 ends.
    static constexpr int CHPATER11_FIRST_INDEX = 110000;
    // Community page and cross-promotion link opened from the lobby (build settings).
    static std::string_view const kLINK_DISCORD;
    // Like the other two addresses, this is const but not constexpr, so code that includes the
    // header cannot use its value in a static_assert or any other constant expression.
    static std::string_view const kURL_QRLVN5;
    // The root folder names have no slash at either end. Since kCLOUD_FRONT_PATH has no trailing
    // slash either, whoever joins these parts must add the separators.
    static constexpr std::string_view kROOT_ATLAS = "Atlas";
    static constexpr std::string_view kROOT_VIDEO = "Video";
    static constexpr int kAPI_TYPE_RANKING_VOTE = 1;
    static constexpr int kAPI_TYPE_GET_CHARACTER_RANKING = 2;
    static constexpr int kAPI_TYPE_MAKE_CHARCTER_RANKING = 98;
    // Request codes are not unique across families: this one and kAPI_TYPE_RANKING_VOTE are both
    // 1. A code means something only together with the kind of request it is sent with, and a
    // switch that mixed both constants as cases would not compile.
    static constexpr int kAPI_TYPE_USER_ACCOUNT_DROP = 1;

    // Template paths use forward slashes and have no file extension, the same form as
    // kGAME_SCENE_PATH. The compiler cannot check them against the resources, so a mistyped path
    // still builds and fails only when the template is requested.
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_MAP = "Prefabs/UI/Chapter/UIChapterMap";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_SELECT = "Prefabs/UI/Chapter/UIChapterSelect";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_SELECT_SLOT = "Prefabs/UI/Chapter/UIChapterSelectSlot";
    // The spelling UIChapterNomalSlot is part of the resource path, so it cannot be changed here
    // without renaming the resource too.
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_NOMAL_SLOT = "Prefabs/UI/Chapter/UIChapterNomalSlot";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_VIDEO_SLOT = "Prefabs/UI/Chapter/UIChapterVideoSlot";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_START_SLOT = "Prefabs/UI/Chapter/UIChapterStartSlot";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_LINE = "Prefabs/UI/Chapter/UIChapterLine";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_LOCK_OBJECT = "Prefabs/UI/Chapter/UIChapterLockObject";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_FINISH_OBJECT = "Prefabs/UI/Chapter/UIChapterFinishObject";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_ENDING_OBJECT = "Prefabs/UI/Chapter/UIChapterEndingObject";
    static constexpr std::string_view kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT = "Prefabs/UI/Chapter/UIChapterEndingSelectSlot";
    static constexpr std::string_view kPREFAB_LOBBY_UI_LOBBY = "Prefabs/UI/Lobby/UILobby";
    static constexpr std::string_view kPREFAB_LOBBY_UI_LOBBY_NOTICE = "Prefabs/UI/Lobby/UILobbyNotice";
    static constexpr std::string_view kPREFAB_BUNDLE_UI_BUNDLE = "Prefabs/UI/Bundle/UIBundle";
    static constexpr std::string_view kPREFAB_SETTING_UI_SETTING = "Prefabs/UI/Setting/UISetting";
    static constexpr std::string_view kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP = "Prefabs/UI/Setting/UISettingPrivacyPopup";
    static constexpr std::string_view kPREFAB_SETTING_UI_SETTING_ACCOUNT_LINK_POPUP = "Prefabs/UI/Setting/UISettingAccountLinkPopup";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_OPTION = "Prefabs/UI/Story/UIStoryOption";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_SCRIPT = "Prefabs/UI/Story/UIStoryScript";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_SELECT = "Prefabs/UI/Story/UIStorySelect";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_SELECT_SLOT = "Prefabs/UI/Story/UIStorySelectSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_VIDEO = "Prefabs/UI/Story/UIStoryVideo";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_MENU_POPUP = "Prefabs/UI/Story/UIStoryMenuPopup";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_FAVOR = "Prefabs/UI/Story/UIStoryFavor";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP = "Prefabs/UI/Story/UIStorySettlementPopup";
    // The constant is spelled STROY while its path says Story, so a search for
    // kPREFAB_STORY_UI_STORY does not find it.
    static constexpr std::string_view kPREFAB_STORY_UI_STROY_SETTLEMENT_SLOT = "Prefabs/UI/Story/UIStorySettlementCharacterSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_OBJECT = "Prefabs/UI/Story/UIStoryObject";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_OBJECT_SLOT = "Prefabs/UI/Story/UIStoryObjectSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT = "Prefabs/UI/Story/UIStoryChat";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT_PROFILE_SLOT = "Prefabs/UI/Story/UIStoryChatProfileSlot";
    // ChatMsgBuilder passes this path and the next two to the pool manager, each paired with the
    // slot class named at the end of the path. Exchanging two of them would pair a pool with
    // another slot's template.
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT_SENT_MSG_SLOT = "Prefabs/UI/Story/UIStoryChatSentMsgSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT_SYSTEM_MSG_SLOT = "Prefabs/UI/Story/UIStoryChatSystemMsgSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT_RECEPTION_MSG_SLOT = "Prefabs/UI/Story/UIStoryChatReceptionMsgSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_CHAT_SELECT_SLOT = "Prefabs/UI/Story/UIStoryChatSelectSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_ENDING_POPUP = "Prefabs/UI/Story/UIStoryEndingPopup";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_ENDING_SELECT = "Prefabs/UI/Story/UIStoryEndingSelect";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_ENDING_SELECT_SLOT = "Prefabs/UI/Story/UIStoryEndingSelectSlot";
    static constexpr std::string_view kPREFAB_STORY_UI_STORY_DEBUG = "Prefabs/UI/Story/UIStoryDebug";
    static constexpr std::string_view kPREFAB_RANKING_UI_RANKING = "Prefabs/UI/Ranking/UIRanking";
    static constexpr std::string_view kPREFAB_RANKING_UI_RANKING_USER_SLOT = "Prefabs/UI/Ranking/UIRankingUserSlot";
    static constexpr std::string_view kPREFAB_RANKING_UI_RANKING_CHAR_BIG_SLOT = "Prefabs/UI/Ranking/UIRankingCharBigSlot";
    static constexpr std::string_view kPREFAB_RANKING_UI_RANKING_CHAR_SMALL_SLOT = "Prefabs/UI/Ranking/UIRankingCharSmallSlot";
    static constexpr std::string_view kPREFAB_RANKING_UI_RANKING_VOTE_POPUP = "Prefabs/UI/Ranking/UIRankingVotePopup";
    static constexpr std::string_view kPREFAB_ALBUM_UI_ALBUM = "Prefabs/UI/Album/UIAlbum";
    static constexpr std::string_view kPREFAB_ALBUM_UI_ALBUM_CUT_SCENE_SLOT = "Prefabs/UI/Album/UIAlbumCutSceneSlot";
    static constexpr std::string_view kPREFAB_COMMON_UI_POPUP = "Prefabs/UI/Common/UIPopup";
    static constexpr std::string_view kPREFAB_COMMON_UI_TOAST = "Prefabs/UI/Common/UIToast";
    static constexpr std::string_view kPREFAB_COMMON_UI_ACHIEVEMENT_REWARD = "Prefabs/UI/Common/UIAchievementReward";
    static constexpr std::string_view kPREFAB_COMMON_UI_ENDING_CREDITS = "Prefabs/UI/Common/UIEndingCredits";
    static constexpr std::string_view kPREFAB_COMMON_UI_TOUCH_EFFECT = "Prefabs/UI/Common/UITouchEffect";
    static constexpr std::string_view kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE = "Prefabs/UI/Common/UIPrivacyAgeAgreePopup";
    static constexpr std::string_view kPREFAB_COMMON_UI_NETWORK_PROGRESS = "Prefabs/UI/Common/UINetworkProgress";
    static constexpr std::string_view kPREFAB_REWARD_UI_REWARD = "Prefabs/UI/Reward/UIReward";
    static constexpr std::string_view kPREFAB_REWARD_UI_REWARD_SLOT = "Prefabs/UI/Reward/UIRewardSlot";
    // The constant says COMMON but the path lies under Reward, while kPREFAB_UI_EMAIL_POPUP has no
    // COMMON in its name and lies under Common. Take the folder from the path, not from the
    // constant's name.
    static constexpr std::string_view kPREFAB_COMMON_UI_REWARD_POPUP = "Prefabs/UI/Reward/UIRewardPopup";
    static constexpr std::string_view kPREFAB_TITLE_UI_TITLE = "Prefabs/UI/Title/UITitle";
    // A new path needs a declaration in this block and an entry at the same position in the list
    // below. The list deduces its own length, so the compiler does not report an entry that was
    // forgotten.
    static constexpr std::string_view kPREFAB_UI_EMAIL_POPUP = "Prefabs/UI/Common/UIEmailPopup";

    // Every screen template path above, in declaration order.
    static constexpr std::array kALL_PREFAB_PATHS {
        kPREFAB_CHAPTER_UI_CHAPTER_MAP,
        kPREFAB_CHAPTER_UI_CHAPTER_SELECT,
        kPREFAB_CHAPTER_UI_CHAPTER_SELECT_SLOT,
        kPREFAB_CHAPTER_UI_CHAPTER_NOMAL_SLOT,
        kPREFAB_CHAPTER_UI_CHAPTER_VIDEO_SLOT,
        kPREFAB_CHAPTER_UI_CHAPTER_START_SLOT,
        kPREFAB_CHAPTER_UI_CHAPTER_LINE,
        kPREFAB_CHAPTER_UI_CHAPTER_LOCK_OBJECT,
        kPREFAB_CHAPTER_UI_CHAPTER_FINISH_OBJECT,
        kPREFAB_CHAPTER_UI_CHAPTER_ENDING_OBJECT,
        kPREFAB_CHAPTER_UI_CHAPTER_ENDING_SELECT_SLOT,
        kPREFAB_LOBBY_UI_LOBBY,
        kPREFAB_LOBBY_UI_LOBBY_NOTICE,
        kPREFAB_BUNDLE_UI_BUNDLE,
        kPREFAB_SETTING_UI_SETTING,
        kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP,
        kPREFAB_SETTING_UI_SETTING_ACCOUNT_LINK_POPUP,
        kPREFAB_STORY_UI_STORY_OPTION,
        kPREFAB_STORY_UI_STORY_SCRIPT,
        kPREFAB_STORY_UI_STORY_SELECT,
        kPREFAB_STORY_UI_STORY_SELECT_SLOT,
        kPREFAB_STORY_UI_STORY_VIDEO,
        kPREFAB_STORY_UI_STORY_MENU_POPUP,
        kPREFAB_STORY_UI_STORY_FAVOR,
        kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP,
        kPREFAB_STORY_UI_STROY_SETTLEMENT_SLOT,
        kPREFAB_STORY_UI_STORY_OBJECT,
        kPREFAB_STORY_UI_STORY_OBJECT_SLOT,
        kPREFAB_STORY_UI_STORY_CHAT,
        kPREFAB_STORY_UI_STORY_CHAT_PROFILE_SLOT,
        kPREFAB_STORY_UI_STORY_CHAT_SENT_MSG_SLOT,
        kPREFAB_STORY_UI_STORY_CHAT_SYSTEM_MSG_SLOT,
        kPREFAB_STORY_UI_STORY_CHAT_RECEPTION_MSG_SLOT,
        kPREFAB_STORY_UI_STORY_CHAT_SELECT_SLOT,
        kPREFAB_STORY_UI_STORY_ENDING_POPUP,
        kPREFAB_STORY_UI_STORY_ENDING_SELECT,
        kPREFAB_STORY_UI_STORY_ENDING_SELECT_SLOT,
        kPREFAB_STORY_UI_STORY_DEBUG,
        kPREFAB_RANKING_UI_RANKING,
        kPREFAB_RANKING_UI_RANKING_USER_SLOT,
        kPREFAB_RANKING_UI_RANKING_CHAR_BIG_SLOT,
        kPREFAB_RANKING_UI_RANKING_CHAR_SMALL_SLOT,
        kPREFAB_RANKING_UI_RANKING_VOTE_POPUP,
        kPREFAB_ALBUM_UI_ALBUM,
        kPREFAB_ALBUM_UI_ALBUM_CUT_SCENE_SLOT,
        kPREFAB_COMMON_UI_POPUP,
        kPREFAB_COMMON_UI_TOAST,
        kPREFAB_COMMON_UI_ACHIEVEMENT_REWARD,
        kPREFAB_COMMON_UI_ENDING_CREDITS,
        kPREFAB_COMMON_UI_TOUCH_EFFECT,
        kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE,
        kPREFAB_COMMON_UI_NETWORK_PROGRESS,
        kPREFAB_REWARD_UI_REWARD,
        kPREFAB_REWARD_UI_REWARD_SLOT,
        kPREFAB_COMMON_UI_REWARD_POPUP,
        kPREFAB_TITLE_UI_TITLE,
        kPREFAB_UI_EMAIL_POPUP
    };

    // The canvas a screen belongs to, from the layer of its object (FrameworkConstants::GetTagToLayer).
    static kTAG GetTagToLayer(int layer);
};
