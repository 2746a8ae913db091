#include "game/story/FinishChat.h"

#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/story/IStoryServices.h"

void FinishChat::FinishVideo()
{
    StoryManager& director = StoryManager::Instance();
    director.Services().SaveChatData();
    director.NextChatPrepare(StoryDataManager::Instance().CurrentData(),
        [] { StoryDataManager::Instance().GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::Nomal).FinishVideo(); });
}
