/*
 * Resets the search in the data and on its screen, then hands over to the strategy for Nomal,
 * which picks the next node.
 */
#include "game/story/FinishObject.h"

#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/ui/story/UIStoryObject.h"

void FinishObject::FinishVideo()
{
    StoryDataManager& story = StoryDataManager::Instance();
    story.ClearSearchObject();
    // With no manager or search screen only this reset is skipped.
    if (StoryManager::HasInstance())
        if (UIStoryObject* search = StoryManager::Instance().GetStoryObject<UIStoryObject>())
            search->Reset();
    story.GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::Nomal).FinishVideo();
}
