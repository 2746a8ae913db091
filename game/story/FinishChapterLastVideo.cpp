/*
 * Ends a chapter's last episode in two stages. FinishVideo either plays on to an open node or
 * marks the chapter cleared, remembers the next chapter and opens the results popup.
 * CheckClearChapterAndUpdateData later uses those remembered values to write the save, so
 * FinishVideo has to run first.
 */
#include "game/story/FinishChapterLastVideo.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/story/FinishDefaultVideo.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/story/UIStorySettlementPopup.h"

#include "framework/ui/UIInstanceManager.h"

void FinishChapterLastVideo::FinishVideo()
{
    StoryDataManager& story = StoryDataManager::Instance();
    StoryNode const current = story.CurrentData();
    int const chapter = story.ChapterIndex();
    // Only a node that may be entered counts here. Unlike GetNextNode there is no fallback to a
    // closed one, so null means the chapter is over.
    if (StoryNode const next = FinishDefaultVideo::GetFirstEnterableNode(*current, chapter)) {
        FinishDefaultVideo::PlayNextEpisode(current, next, chapter);
        return;
    }

    DataManager::Instance().SetChapterClear(chapter);
    m_NextChapterIndex = chapter + 1;
    m_NextChapterFirstEpisdoeIndex = TableManager::GetChapterFirstEpisodeIndex(chapter + 1);
    // The results open over a cleared picture, not over the chapter's last frame.
    VideoPlayerManager::Instance().ClearOutRenderTexture();
    UIInstanceManager::Instance().Hide<UIStoryOption>();
    // Set from inside the creation callback and read right after Create, so this relies on the
    // callback running before Create returns. If it stays false there is no popup to carry on
    // from, and the story is left instead.
    bool opened = false;
    UIInstanceManager::Instance().Create<UIStorySettlementPopup>(Constants::kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP,
        [&opened, chapter](UIStorySettlementPopup* popup) {
            opened = true;
            popup->UpdateUI(TableManager::Instance().GetChapterSeqData(chapter));
        },
        nullptr);
    if (!opened)
        StoryManager::Instance().LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_SETTLEMENT_POPUP);
}

void FinishChapterLastVideo::CheckClearChapterAndUpdateData()
{
    // Past the last chapter there is no first episode to move to: an entry 0 on the route would break the save.
    if (m_NextChapterFirstEpisdoeIndex != 0 && DataManager::Instance().IsPossibleChapter(m_NextChapterIndex))
        UpdateNextChapterUserData();
    else
        UpdateClearLastStoryUserData();
}

void FinishChapterLastVideo::UpdateNextChapterUserData()
{
    DataManager& data = DataManager::Instance();
    // The finished episode is recorded together with its successor before the successor is
    // entered, so both calls must use the same index.
    data.SetClearStory(StoryDataManager::Instance().CurrentData()->INDEX, m_NextChapterFirstEpisdoeIndex);
    data.SetEnterStory(m_NextChapterFirstEpisdoeIndex, DataManager::kSTORY_ENTER_TYPE::Auto);
}

void FinishChapterLastVideo::UpdateClearLastStoryUserData()
{
    DataManager::Instance().SetClearStory(StoryDataManager::Instance().CurrentData()->INDEX);
}
