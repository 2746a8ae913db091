#include "game/story/FinishEndingVideo.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/story/IStoryServices.h"

#include "engine/core/Log.h"

void FinishEndingVideo::FinishVideo()
{
    // The card is only shown: when it cannot be opened the story goes on as if it was closed at once.
    engine::Log::Warning("The screen '", Constants::kPREFAB_STORY_UI_STORY_ENDING_POPUP, "' is not available; the ending card is skipped");
    OnEndingPopupClosed(OnEndingPopupCreated());
}

EndingData FinishEndingVideo::OnEndingPopupCreated()
{
    using kCONDITION = IStoryServices::kCONDITION;
    int const index = StoryDataManager::Instance().CurrentData()->INDEX;
    DataManager::Instance().SetClearStory(index);
    StoryManager::Instance().Services().CheckAchievements({ kCONDITION::ClearEpisode, kCONDITION::ClearChapter, kCONDITION::StoryAllClear });
    return TableManager::Instance().GetEndingData(index);
}

void FinishEndingVideo::OnEndingPopupClosed(EndingData const& ending)
{
    if (!ending.IS_CREDITS)
        StoryManager::Instance().ExitEpisode();
    else
        StoryManager::Instance().LeaveForMissingScreen(Constants::kPREFAB_COMMON_UI_ENDING_CREDITS);
}
