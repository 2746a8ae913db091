#pragma once

#include "game/story/IStoryFinishStrategy.h"

// The last episode of the main story: everything it completes is recorded, then the ending routes are offered.
class FinishStoryLastVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;
};
