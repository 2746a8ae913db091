#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"

#include <memory>
#include <vector>

// A story node as the story player holds it. Two handles name the same node when they point at the same
// object, which is what keeps a node queued once however often a choice looks it up.
using StoryNode = std::shared_ptr<ChapterIndividualSeqData const>;

// Story nodes that keep their identity: a node of a chapter's table is always handed out as the same row.
class StoryNodes {
public:
    // The stored row of the chapter's node list. The list lives for the whole run (a chapter once read is
    // never replaced), so the handle only observes it. A miss is a fresh empty node, a different object
    // every time.
    static StoryNode Get(int chapterIndex, int index);
    // The stored row for an episode index, its chapter taken from the index.
    static StoryNode Get(int episodeIndex);
    // The stored rows of the chapter named by the indexes, in their order; an index without a row is skipped.
    static std::vector<StoryNode> GetList(int chapterIndex, std::vector<IndexData> const& indices);
    // A node owned by the handle: the empty node, or one that does not come from a table.
    static StoryNode Own(ChapterIndividualSeqData node = {});
};
