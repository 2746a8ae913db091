/*
 * Turns a chapter and a node index into a StoryNode handle. A hit aliases the row inside
 * TableManager's list without owning it, and a miss allocates an empty node, so Get does not
 * return null.
 */
#include "game/manager/StoryNodes.h"

#include "game/manager/TableManager.h"

#include <algorithm>

StoryNode StoryNodes::Get(int chapterIndex, int index)
{
    auto const& nodes = TableManager::Instance().GetChapterIndividualSeqDataList(chapterIndex);
    auto const it = std::ranges::find(nodes, index, &ChapterIndividualSeqData::INDEX);
    if (it == nodes.end())
        return Own();
    // No owner: the table keeps the row alive, the handle only carries its address.
    return StoryNode(StoryNode(), &*it);
}

StoryNode StoryNodes::Get(int episodeIndex)
{
    // Episode 30012 gives chapter 3 and looks for row 30012 there.
    return Get(TableManager::GetChapterIndexByEpisodeIndex(episodeIndex), episodeIndex);
}

StoryNode StoryNodes::Own(ChapterIndividualSeqData node)
{
    return std::make_shared<ChapterIndividualSeqData const>(std::move(node));
}

std::vector<StoryNode> StoryNodes::GetList(int chapterIndex, std::vector<IndexData> const& indices)
{
    std::vector<StoryNode> found;
    // A miss shows by the empty node's INDEX of 0.
    for (IndexData const& index : indices)
        if (StoryNode node = Get(chapterIndex, index.INDEX); node->INDEX != 0)
            found.push_back(std::move(node));
    return found;
}
