#pragma once

#include "game/story/IStoryFinishStrategy.h"

// The last episode of a chapter: continue while an open node follows, else the chapter is cleared and its
// results show. The results record the clear and the next chapter's entry, and continue or leave the story.
class FinishChapterLastVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;

    // Moves the save on to the next chapter when it may be entered, else records the last episode only.
    void CheckClearChapterAndUpdateData();

    int NextChapterIndex() const { return m_NextChapterIndex; }
    int NextChapterFirstEpisodeIndex() const { return m_NextChapterFirstEpisdoeIndex; }

private:
    void UpdateNextChapterUserData();
    void UpdateClearLastStoryUserData();

    int m_NextChapterIndex { 0 };
    int m_NextChapterFirstEpisdoeIndex { 0 };
};
