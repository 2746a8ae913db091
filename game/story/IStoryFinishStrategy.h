#pragma once

// How the story goes on once an episode's clip, or the screen that follows it, is done: record the clear and
// play the next node, open a results or ending screen, or leave the story. One per episode type.
class IStoryFinishStrategy {
public:
    virtual ~IStoryFinishStrategy() = default;
    virtual void FinishVideo() = 0;
};
