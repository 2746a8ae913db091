#pragma once

#include "game/story/IStoryFinishStrategy.h"

// An epilogue: recorded, then the story plays the queued node or is left, after the reward popup when one is
// open.
class FinishEpilogueVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;
};
