/*
 * Stores the episode clear and then the chapter clear, runs the achievement checks on the result,
 * and finally refreshes the ending select screen. That screen must already exist, as it is looked
 * up and not created here.
 */
#include "game/story/FinishStoryLastVideo.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/story/IStoryServices.h"
#include "game/ui/story/UIStoryEndingSelect.h"
#include "game/ui/story/UIStoryOption.h"

void FinishStoryLastVideo::FinishVideo()
{
    using kCONDITION = IStoryServices::kCONDITION;
    StoryDataManager& story = StoryDataManager::Instance();
    DataManager& data = DataManager::Instance();
    data.SetClearStory(story.CurrentData()->INDEX);
    data.CheckEpilougePopup();
    data.SetChapterClear(story.ChapterIndex());
    StoryManager& director = StoryManager::Instance();
    // Has to follow both clears, since the list asks about the episode and the chapter.
    director.Services().CheckAchievements({ kCONDITION::ClearEpisode, kCONDITION::ClearChapter, kCONDITION::CharacterFavor,
        kCONDITION::EndingAllClear, kCONDITION::StoryAllClear });
    if (auto* option = director.GetStoryObject<UIStoryOption>())
        option->Reset();
    // ExitEpisode is not called on this path: the story stays open while the player chooses.
    if (auto* select = director.GetStoryObject<UIStoryEndingSelect>())
        select->UpdateUI();
    else
        director.LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT);
}
