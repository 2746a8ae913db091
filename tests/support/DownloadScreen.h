#pragma once

#include "tests/support/ScreenProbe.h"
#include "tests/support/TestRuntime.h"

#include "game/ui/bundle/UIBundle.h"

#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include <string>

namespace testing_support {

// Steps until the download screen has closed: a content or video check answers over loopback, so it
// takes real time, not a fixed number of frames. False when it is still open after the bound.
inline bool FinishDownloads(TestRuntime& game)
{
    bool const closed = game.StepUntil([] { return !UIInstanceManager::Instance().IsCreated<UIBundle>(); });
    game.Step();
    return closed;
}

// The download screen's line under its bar, when the bar is shown; "" otherwise.
inline std::string DownloadLine(UIBundle const& screen)
{
    ScreenProbe const probe(screen);
    return probe.Shown("Proceed") ? probe.Text("Proceed/Label") : std::string {};
}

// The screen says it waits for the network before its next try.
inline bool ShowsWaiting(UIBundle const& screen)
{
    return DownloadLine(screen) == Varnock::TextManager::Instance().GetLocalText(UIBundle::kSTRING_WAITING_NETWORK);
}

// The screen shows a download under way: its line counts mebibytes ("12% (1.50MB/12.00MB)").
inline bool ShowsDownload(UIBundle const& screen) { return DownloadLine(screen).find("MB/") != std::string::npos; }

}
