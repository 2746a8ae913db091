#pragma once

#include "game/manager/IProgressStory.h"

// The progress rules' view of the running episode: its chapter, the spots found in its search and its
// cut-scene queue come from StoryDataManager, whether a story plays from the director. Album scenes and vote
// tickets won are announced by the reward popup and the vote toast.
class StoryDataProgressStory : public RecordingProgressStory {
public:
    // A read never creates the manager: before the first episode it answers as an empty one would.
    bool IsPlay() const override;
    int GetRunningChapterIndex() const override;
    bool IsSearchObject(int index) const override;
    void EnqueueCutsceneQueue(int itemCode) override;
    void ShowAlbumReward(int itemCode) override;
    void ShowVoteReward(int qty) override;
};
