#pragma once

#include "game/story/IStoryFinishStrategy.h"

// A choice episode, once an option is picked: play the node the option queued, or leave without a clear.
class FinishSelectVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;
};
