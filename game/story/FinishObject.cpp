#include "game/story/FinishObject.h"

#include "game/manager/StoryDataManager.h"

void FinishObject::FinishVideo()
{
    StoryDataManager& story = StoryDataManager::Instance();
    story.ClearSearchObject();
    story.GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::Nomal).FinishVideo();
}
