#pragma once

#include "game/story/IStoryFinishStrategy.h"

// A chat episode, once the conversation is done: save the read lines, play the chat's follow-up clip when it
// has one, then go on as a plain episode.
class FinishChat : public IStoryFinishStrategy {
public:
    void FinishVideo() override;
};
