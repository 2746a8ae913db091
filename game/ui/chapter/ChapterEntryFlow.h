#pragma once

#include "game/data/table/ChapterSeqData.h"

#include <functional>
#include <string>

// The way into a chapter's map: the chapter's video group is made playable first, then the map opens over
// the hidden chapter selection. The ending branches, the continue button and the chapter results use the
// same fetch with their own continuation.
class ChapterEntryFlow {
public:
    // "Chapter03" for chapter 3.
    static std::string VideoBundleName(int chapterIndex);
    // Makes the chapter's video group playable; onReady runs once it is, never after a failure or a declined
    // download.
    static void DownloadVideoBundle(int chapterIndex, std::function<void()> onReady);
    // Fetch, then the map.
    static void Enter(ChapterSeqData const& chapter);
    // The map of the chapter over the hidden selection, which comes back when the map closes.
    static void OpenChapterMap(ChapterSeqData const& chapter);
    // The way back to a chapter's map for a story that was started without one (from the lobby): the map
    // opens over the chapter selection, which is opened from the lobby when it is not open already, so that
    // closing them leads back to the lobby.
    static void ReturnToChapterMap(ChapterSeqData const& chapter);
};
