#pragma once

#include "game/manager/IProgressStory.h"

// The progress rules' view of the running episode: its chapter, the spots found in its search and its
// cut-scene queue come from StoryDataManager. Whether a story plays and the reward widgets are still
// recorded until the director and the widgets answer for themselves.
class StoryDataProgressStory : public RecordingProgressStory {
public:
    // A read never creates the manager: before the first episode it answers as an empty one would.
    int GetRunningChapterIndex() const override;
    bool IsSearchObject(int index) const override;
    void EnqueueCutsceneQueue(int itemCode) override;
};
