/*
 * Finishes a plain episode: picks the next node, shows an interstitial first if the episode asks
 * for one, then saves the clear and starts the next episode. With no next node it saves and leaves
 * the story. The static helpers are shared with the chapter-end strategy.
 */
#include "game/story/FinishDefaultVideo.h"

#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/services/AdManager.h"

#include "engine/core/Log.h"

#include <algorithm>

void FinishDefaultVideo::FinishVideo()
{
    StoryDataManager& story = StoryDataManager::Instance();
    StoryNode const current = story.CurrentData();
    int const chapter = story.ChapterIndex();
    StoryNode const next = GetNextNode(*current, chapter);
    if (!next) {
        FinishWithoutNext(*current);
        return;
    }
    // Captures by value, because the ad may call it after this method has returned.
    auto proceed = [current, next, chapter] { PlayNextEpisode(current, next, chapter); };
    if (current->IF_AD_IS)
        AdManager::Instance().ShowInterstitial(proceed);
    else
        proceed();
}

StoryNode FinishDefaultVideo::GetFirstEnterableNode(ChapterIndividualSeqData const& current, int chapterIndex)
{
    auto const nodes = StoryNodes::GetList(chapterIndex, current.NEXT);
    auto const open = std::ranges::find_if(nodes, [](StoryNode const& node) { return node->IsPossibleEnter(nullptr); });
    return open == nodes.end() ? nullptr : *open;
}

// With nodes A, B and C listed, the first open one wins; if all are closed, C is returned anyway.
// Null therefore means the list is empty.
StoryNode FinishDefaultVideo::GetNextNode(ChapterIndividualSeqData const& current, int chapterIndex)
{
    if (StoryNode open = GetFirstEnterableNode(current, chapterIndex))
        return open;
    auto const nodes = StoryNodes::GetList(chapterIndex, current.NEXT);
    return nodes.empty() ? nullptr : nodes.back();
}

void FinishDefaultVideo::PlayNextEpisode(StoryNode const& current, StoryNode const& next, int chapterIndex)
{
    DataManager& data = DataManager::Instance();
    // A next episode already on the route is not recorded again: only the current one is marked
    // cleared. Otherwise the clear also carries the next index.
    if (data.IsIncludeCurrentRoute(next->INDEX)) {
        data.SetClearStory(current->INDEX);
        StoryManager::Instance().PlayEpisode(next, chapterIndex);
    } else {
        data.SetClearStory(current->INDEX, next->INDEX);
        StoryManager::Instance().PlayAutoNextEpisode(next, chapterIndex);
    }
}

void FinishDefaultVideo::FinishWithoutNext(ChapterIndividualSeqData const& current)
{
    engine::Log::Warning("Episode ", current.INDEX, " names no next episode of its chapter; leaving the story");
    DataManager::Instance().SetClearStory(current.INDEX);
    StoryManager::Instance().ExitEpisode();
}
