#pragma once

#include "game/manager/StoryNodes.h"
#include "game/story/IStoryFinishStrategy.h"

// A plain or thumbnail episode, and the tail of a search or a chat: continue with the next node.
class FinishDefaultVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;

    // The first NEXT node that may be entered; null when none may.
    static StoryNode GetFirstEnterableNode(ChapterIndividualSeqData const& current, int chapterIndex);
    // The first enterable NEXT node, else the last one even though it is closed; null when NEXT names no node
    // of the chapter.
    static StoryNode GetNextNode(ChapterIndividualSeqData const& current, int chapterIndex);
    // Records the clear and plays the next node: one already on the route is replayed as a chosen entry (the
    // route is rebuilt up to it), any other is appended to the route.
    static void PlayNextEpisode(StoryNode const& current, StoryNode const& next, int chapterIndex);
    // Nothing to continue with: the watched episode counts as cleared and the story is left.
    static void FinishWithoutNext(ChapterIndividualSeqData const& current);
};
