#pragma once

#include <set>
#include <vector>

// What the progress rules need from the story player and the reward widgets: whether an episode is playing,
// its chapter, the spots found in the running search, and where a newly won item is shown. The story player
// installs its own through DataManager::SetProgressStory; until then StoryDataProgressStory answers for the
// running episode and RecordingProgressStory keeps the rest of what it was handed.
class IProgressStory {
public:
    virtual ~IProgressStory() = default;

    virtual bool IsPlay() const = 0;
    virtual int GetRunningChapterIndex() const = 0;
    virtual bool IsSearchObject(int index) const = 0;

    // An album cut scene won during an episode, shown when the episode ends.
    virtual void EnqueueCutsceneQueue(int itemCode) = 0;
    // An album cut scene won outside a story: joins the queue of the open reward popup, or opens one.
    virtual void ShowAlbumReward(int itemCode) = 0;
    // Vote tickets won: join the queue of the open achievement reward widget, or open one.
    virtual void ShowVoteReward(int qty) = 0;
};

class RecordingProgressStory : public IProgressStory {
public:
    bool IsPlay() const override { return isPlay; }
    int GetRunningChapterIndex() const override { return runningChapter; }
    bool IsSearchObject(int index) const override { return searchFound.contains(index); }

    void EnqueueCutsceneQueue(int itemCode) override { cutsceneQueue.push_back(itemCode); }
    void ShowAlbumReward(int itemCode) override { albumRewards.push_back(itemCode); }
    void ShowVoteReward(int qty) override { voteRewards.push_back(qty); }

    bool isPlay { false };
    int runningChapter { 0 };
    std::set<int> searchFound;

    std::vector<int> cutsceneQueue;
    std::vector<int> albumRewards;
    std::vector<int> voteRewards;
};
