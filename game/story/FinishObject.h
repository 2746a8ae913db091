#pragma once

#include "game/story/IStoryFinishStrategy.h"

// An object-search episode, once the search is left: forget the found spots and go on as a plain episode.
class FinishObject : public IStoryFinishStrategy {
public:
    void FinishVideo() override;
};
