#pragma once

#include "game/data/table/EndingData.h"
#include "game/story/IStoryFinishStrategy.h"

// An ending episode: the ending card is recorded and shown; closing it leaves the story, through the credits
// when the ending has them.
class FinishEndingVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override;

private:
    static EndingData OnEndingPopupCreated();
    static void OnEndingPopupClosed(EndingData const& ending);
};
