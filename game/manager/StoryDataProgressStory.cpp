/*
 * Passes the progress rules' questions on to the story singletons and their announcements to the
 * screens. The reads test HasInstance first and otherwise answer false or 0; queueing a cut scene
 * makes no such test.
 */
#include "game/manager/StoryDataProgressStory.h"

#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/ui/common/UIAchievementReward.h"
#include "game/ui/common/UIRewardPopup.h"

bool StoryDataProgressStory::IsPlay() const
{
    return StoryManager::HasInstance() && StoryManager::Instance().IsPlay();
}

int StoryDataProgressStory::GetRunningChapterIndex() const
{
    // 0 also stands for a manager whose first chapter is not set yet.
    return StoryDataManager::HasInstance() ? StoryDataManager::Instance().ChapterIndex() : 0;
}

bool StoryDataProgressStory::IsSearchObject(int index) const
{
    return StoryDataManager::HasInstance() && StoryDataManager::Instance().IsSearchObject(index);
}

void StoryDataProgressStory::EnqueueCutsceneQueue(int itemCode)
{
    StoryDataManager::Instance().EnqueueCutsceneQueue(itemCode);
}

void StoryDataProgressStory::ShowAlbumReward(int itemCode)
{
    UIRewardPopup::ShowReward(itemCode);
}

void StoryDataProgressStory::ShowVoteReward(int qty)
{
    UIAchievementReward::ShowReward(qty);
}
