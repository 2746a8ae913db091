/*
 * Takes one node off the queue and plays it; an empty queue or a node with INDEX 0 falls through
 * to leaving the story.
 */
#include "game/story/FinishSelectVideo.h"

#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"

void FinishSelectVideo::FinishVideo()
{
    StoryDataManager& story = StoryDataManager::Instance();
    if (!story.IsEmptyIndividualSeqQueue()) {
        StoryNode const next = story.DequeueIndividualSeqQueue();
        if (next->INDEX != 0) {
            // Recorded before the next node starts, while CurrentData is still the choice episode.
            DataManager::Instance().SetClearStory(story.CurrentData()->INDEX, next->INDEX);
            StoryManager::Instance().PlayAutoNextEpisode(next, story.ChapterIndex());
            return;
        }
    }
    StoryManager::Instance().ExitEpisode();
}
