/*
 * Finishes a chat episode by saving the chat data, resetting the chat screen if there is one, and
 * handing the plain episode's finish to NextChatPrepare as its continuation.
 */
#include "game/story/FinishChat.h"

#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/story/IStoryServices.h"
#include "game/ui/story/UIStoryChat.h"

void FinishChat::FinishVideo()
{
    StoryManager& director = StoryManager::Instance();
    director.Services().SaveChatData();
    if (UIStoryChat* chat = director.GetStoryObject<UIStoryChat>())
        chat->Reset();
    director.NextChatPrepare(StoryDataManager::Instance().CurrentData(),
        [] { StoryDataManager::Instance().GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::Nomal).FinishVideo(); });
}
