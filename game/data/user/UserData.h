#pragma once

#include "game/data/user/UserAchievementData.h"
#include "game/data/user/UserChapterData.h"
#include "game/data/user/UserChatData.h"
#include "game/data/user/UserItemData.h"
#include "game/data/user/UserStoryData.h"

#include <vector>

// The player's progress: everything the save file holds. The JSON keys are the field names in this order.
struct UserData {
    std::vector<UserChapterData> CHAPTER_DATA;
    UserStoryData STORY_DATA;
    std::vector<UserItemData> ITEM_DATA;
    std::vector<UserAchievementData> ACHIEVE_DATA;
    std::vector<UserChatData> CHAT_DATA;
    // Object-search spots found.
    std::vector<int> OBJECT_DATA;
    // Markers of the one-time repairs already applied to this save.
    std::vector<int> CHECK_ROUTE_FIX;
    bool IS_PROMOTION_EMAIL_REGISTERED { false };

    bool operator==(UserData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAPTER_DATA", &UserData::CHAPTER_DATA);
        field("STORY_DATA", &UserData::STORY_DATA);
        field("ITEM_DATA", &UserData::ITEM_DATA);
        field("ACHIEVE_DATA", &UserData::ACHIEVE_DATA);
        field("CHAT_DATA", &UserData::CHAT_DATA);
        field("OBJECT_DATA", &UserData::OBJECT_DATA);
        field("CHECK_ROUTE_FIX", &UserData::CHECK_ROUTE_FIX);
        field("IS_PROMOTION_EMAIL_REGISTERED", &UserData::IS_PROMOTION_EMAIL_REGISTERED);
    }
};
