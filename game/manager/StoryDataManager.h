#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/RewardData.h"
#include "game/data/table/StoryScriptData.h"
#include "game/manager/StoryNodes.h"
#include "game/story/IStoryFinishStrategy.h"

#include "framework/object/SingletonGameObject.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What belongs to the episode that is playing now. It decides nothing: the director fills it when an episode
// starts; the finish steps, the chat, the story screens and some progress rules read it. Nothing here is
// reset between episodes; the last episode's data stays until the next one is set.
class StoryDataManager : public Varnock::SingletonGameObject<StoryDataManager> {
public:
    // A subtitle line is shared with the screen showing it, so replacing the list never pulls it away.
    using ScriptLine = std::shared_ptr<StoryScriptData const>;
    using ScriptLines = std::vector<ScriptLine>;
    using RewardList = std::shared_ptr<std::vector<RewardData> const>;

    StoryDataManager();

    int ChapterIndex() const { return m_ChapterIndex; }
    // Never null: the empty node (INDEX 0) until the first episode.
    StoryNode const& CurrentData() const { return m_CurrentData; }
    // The favor changes of the running episode; never null.
    RewardList const& GetRewardData() const { return m_RewardData; }

    // Chapter 0 keeps the chapter of the episode before (an epilogue is started so).
    void SetStoryData(StoryNode individualSeqData, int chapterIndex);
    ScriptLines const& ParseScriptData();
    // The subtitles of any clip; the node stays. A clip without a subtitle file has none.
    ScriptLines const& ParseScriptData(std::string_view fileName);
    void SetStoryDataDirectly(std::string_view fileName) { ParseScriptData(fileName); }
    // The lines to show, in file order; a line of INDEX 0 is never shown.
    ScriptLines GetStoryScriptData() const;
    std::string const& GetVideoFileName() const { return m_CurrentData->VIDEO_FILE; }

    // How the running episode goes on once it is done. A type without its own strategy answers with one that
    // says so in the log and leaves the story.
    IStoryFinishStrategy& GetStoryFinishStrategy();
    IStoryFinishStrategy& GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE type);

    // The same node object is queued once; another object with the same INDEX is a different node.
    void EnqueueIndividualSeqQueue(StoryNode data);
    // The empty node when nothing follows: a new object every time.
    StoryNode DequeueIndividualSeqQueue();
    void ClearIndividualSeqQueue() { m_QueueOfNextIndividualSeqData.clear(); }
    bool IsEmptyIndividualSeqQueue() const { return m_QueueOfNextIndividualSeqData.empty(); }

    // Album cut scenes won during the story, shown when it is left; each code once.
    void EnqueueCutsceneQueue(int itemCode);
    // 0 when the queue is empty.
    int DequeueCutsceneQueue();
    bool IsEmptyCutsceneQueue() const { return m_QueueOfAlbumCutscene.empty(); }

    // The spots found in the running object search; never saved.
    void ClearSearchObject() { m_ListOfSearchObject.clear(); }
    void AddSearchObject(int index);
    bool IsSearchObject(int index) const;

    void DisposeObject() override;

private:
    ScriptLines m_ListOfStoryScriptData;
    int m_ChapterIndex { 0 };
    StoryNode m_CurrentData;
    RewardList m_RewardData;
    std::deque<StoryNode> m_QueueOfNextIndividualSeqData;
    std::deque<int> m_QueueOfAlbumCutscene;
    std::vector<int> m_ListOfSearchObject;
    std::map<ChapterIndividualSeqData::kTYPE, std::unique_ptr<IStoryFinishStrategy>> m_DictionaryOfFinishStretegy;
};
