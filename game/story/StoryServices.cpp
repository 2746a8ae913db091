/*
 * Forwards each story request to the manager or popup that carries it out, and adds nothing to the
 * inherited log.
 */
#include "game/story/StoryServices.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/ChatManager.h"
#include "game/ui/common/UIRewardPopup.h"

void StoryServices::CheckAchievements(std::initializer_list<kCONDITION> types)
{
    AchieveManager::Instance().CheckAchievements(types);
}

void StoryServices::ShowCutsceneReward(int itemCode)
{
    UIRewardPopup::ShowReward(itemCode);
}

bool StoryServices::ContinueAfterRewardPopup(std::function<void()> callback)
{
    UIRewardPopup* popup = UIInstanceManager::Instance().GetObject<UIRewardPopup>();
    // False leaves it to the caller to go on, as the callback is not kept anywhere.
    if (!popup)
        return false;
    popup->AddDisposeCallback(std::move(callback));
    return true;
}

void StoryServices::SaveChatData()
{
    ChatManager::Instance().SaveChatData();
}
