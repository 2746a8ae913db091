/*
 * Splits the ending into two steps around the card: one records the clear and fetches the ending's
 * row, the other picks between credits and leaving. Normally the second step waits for the card's
 * dispose callback. When no card is created both run back to back, so the clear is recorded and
 * the story is left on either path.
 */
#include "game/story/FinishEndingVideo.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/story/IStoryServices.h"
#include "game/ui/common/UIEndingCredits.h"
#include "game/ui/story/UIStoryEndingPopup.h"

#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Log.h"

void FinishEndingVideo::FinishVideo()
{
    // Read right after Create, so the setup callback has to run before Create returns; it also
    // writes to this local by reference.
    bool isCreated = false;
    UIInstanceManager::Instance().Create<UIStoryEndingPopup>(
        [&isCreated](UIStoryEndingPopup* popup) {
            isCreated = true;
            EndingData const ending = OnEndingPopupCreated();
            popup->UpdateUI(ending);
            // The ending is captured by value because this function has long returned when the
            // card closes.
            popup->SetDisposeCallback([ending] { OnEndingPopupClosed(ending); });
        },
        Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP);
    if (isCreated)
        return;
    // The card is only shown: when it cannot be opened the story goes on as if it was closed at once.
    engine::Log::Warning("The screen '", Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP, "' is not available; the ending card is skipped");
    OnEndingPopupClosed(OnEndingPopupCreated());
}

EndingData FinishEndingVideo::OnEndingPopupCreated()
{
    using kCONDITION = IStoryServices::kCONDITION;
    int const index = StoryDataManager::Instance().CurrentData()->INDEX;
    // The clear goes in before the checks, so they can count this episode.
    DataManager::Instance().SetClearStory(index);
    StoryManager::Instance().Services().CheckAchievements({ kCONDITION::ClearEpisode, kCONDITION::ClearChapter, kCONDITION::StoryAllClear });
    return TableManager::Instance().GetEndingData(index);
}

void FinishEndingVideo::OnEndingPopupClosed(EndingData const& ending)
{
    if (!ending.IS_CREDITS) {
        StoryManager::Instance().ExitEpisode();
        return;
    }
    bool isCreated = false;
    UIInstanceManager::Instance().Create<UIEndingCredits>(
        [&isCreated](UIEndingCredits* credits) {
            isCreated = true;
            credits->UpdateUI();
            credits->SetDisposeCallback([] { StoryManager::Instance().ExitEpisode(); });
        },
        Constants::kPREFAB_COMMON_UI_ENDING_CREDITS);
    // Without a credits screen no dispose callback will call ExitEpisode, so the story has to be
    // ended from here.
    if (!isCreated)
        StoryManager::Instance().LeaveForMissingScreen(Constants::kPREFAB_COMMON_UI_ENDING_CREDITS);
}
