#pragma once

#include "tests/support/TestRuntime.h"

#include "game/ui/bundle/UIBundle.h"

#include "framework/ui/UIInstanceManager.h"

namespace testing_support {

// Steps until the download screen has closed: a content or video check answers over loopback, so it
// takes real time, not a fixed number of frames. False when it is still open after the bound.
inline bool FinishDownloads(TestRuntime& game)
{
    bool const closed = game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); });
    game.Step();
    return closed;
}

}
