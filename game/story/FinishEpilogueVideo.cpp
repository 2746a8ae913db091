#include "game/story/FinishEpilogueVideo.h"

#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/story/IStoryServices.h"

void FinishEpilogueVideo::FinishVideo()
{
    DataManager::Instance().SetClearStory(StoryDataManager::Instance().CurrentData()->INDEX);
    auto const proceed = [] {
        if (StoryDataManager::Instance().IsEmptyIndividualSeqQueue())
            StoryManager::Instance().ExitEpisode();
        else
            StoryManager::Instance().PlayNextEpisodeWithQueue();
    };
    // Items won during the story wait for its end, so usually no popup is open here and the story goes on at once.
    if (!StoryManager::Instance().Services().ContinueAfterRewardPopup(proceed))
        proceed();
}
