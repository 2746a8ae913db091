/*
 * Keeps the state of one running episode: its node, chapter, subtitle lines and favor rows, plus
 * two queues and the list of spots found. SetStoryData fills the first group in a fixed order,
 * because both the reward lookup and the subtitle parse read the node just stored. The constructor
 * pairs node types with the strategies that continue the story, and GetStoryFinishStrategy looks
 * them up by the current node's type. The queues and the spot list are independent of the node and
 * change through their own calls.
 */
#include "game/manager/StoryDataManager.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/story/FinishChapterLastVideo.h"
#include "game/story/FinishChat.h"
#include "game/story/FinishDefaultVideo.h"
#include "game/story/FinishEndingVideo.h"
#include "game/story/FinishEpilogueVideo.h"
#include "game/story/FinishObject.h"
#include "game/story/FinishSelectVideo.h"
#include "game/story/FinishStoryLastVideo.h"

#include "engine/core/Log.h"

#include "framework/util/UtilManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Put in front of a clip's name to find its subtitles: "EPISODE_1_19_0_0_NEXT" is read from
// "Scripts/Story/EPISODE_1_19_0_0_NEXT".
constexpr std::string_view kSCRIPT_PATH = "Scripts/Story/";

// An empty list instead of a null pointer, so readers of GetRewardData can loop over it without a
// test.
StoryDataManager::RewardList NoRewards()
{
    return std::make_shared<std::vector<RewardData> const>();
}

// A node whose type has no strategy: nothing knows how it goes on, so the story is left instead of waiting.
class FinishUnknownVideo : public IStoryFinishStrategy {
public:
    void FinishVideo() override
    {
        StoryNode const& current = StoryDataManager::Instance().CurrentData();
        engine::Log::Warning("Episode ", current->INDEX, " has the type ", static_cast<int>(current->TYPE), ", which no finish belongs to; leaving the story");
        StoryManager::Instance().ExitEpisode();
    }
};

}

StoryDataManager::StoryDataManager()
    : m_CurrentData(StoryNodes::Own())
    , m_RewardData(NoRewards())
{
    using kTYPE = ChapterIndividualSeqData::kTYPE;
    // Nomal and Thumbnail go on in the same way but get an object each, since every map entry owns
    // its strategy.
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Nomal, std::make_unique<FinishDefaultVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Thumbnail, std::make_unique<FinishDefaultVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Select, std::make_unique<FinishSelectVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Object, std::make_unique<FinishObject>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Chat, std::make_unique<FinishChat>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::ChapterFinish, std::make_unique<FinishChapterLastVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::MainStoryFinish, std::make_unique<FinishStoryLastVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Epilogue, std::make_unique<FinishEpilogueVideo>());
    m_DictionaryOfFinishStretegy.emplace(kTYPE::Ending, std::make_unique<FinishEndingVideo>());
}

IStoryFinishStrategy& StoryDataManager::GetStoryFinishStrategy()
{
    return GetStoryFinishStrategy(m_CurrentData->TYPE);
}

IStoryFinishStrategy& StoryDataManager::GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE type)
{
    // One static fallback serves every failed lookup, so the returned reference stays valid after
    // the call. The other strategies belong to the map.
    static FinishUnknownVideo unknown;
    auto const it = m_DictionaryOfFinishStretegy.find(type);
    return it == m_DictionaryOfFinishStretegy.end() ? unknown : *it->second;
}

void StoryDataManager::SetStoryData(StoryNode individualSeqData, int chapterIndex)
{
    // A null node becomes the empty one here; the lines below and the getters read through the
    // pointer without testing it.
    m_CurrentData = individualSeqData ? std::move(individualSeqData) : StoryNodes::Own();
    if (chapterIndex != 0)
        m_ChapterIndex = chapterIndex;
    // A new list is made instead of refilling the old one: whoever still holds the last episode's
    // list keeps its rows unchanged.
    m_RewardData = std::make_shared<std::vector<RewardData> const>(TableManager::Instance().GetFavorRewardData(m_CurrentData->INDEX));
    ParseScriptData();
}

StoryDataManager::ScriptLines const& StoryDataManager::ParseScriptData()
{
    return ParseScriptData(m_CurrentData->VIDEO_FILE);
}

StoryDataManager::ScriptLines const& StoryDataManager::ParseScriptData(std::string_view fileName)
{
    // Emptied before the parse, so a clip without lines does not show those of the clip before.
    m_ListOfStoryScriptData.clear();
    std::string path(kSCRIPT_PATH);
    path += fileName;
    for (StoryScriptData& line : Varnock::UtilManager::ParseToBundleJson<StoryScriptData>(kBUNDLE::Scripts, path))
        m_ListOfStoryScriptData.push_back(std::make_shared<StoryScriptData const>(std::move(line)));
    return m_ListOfStoryScriptData;
}

// Copies the pointers, not the lines, so the result outlives the next parse. Lines with INDEX 0,
// 7, 0, 9 give 7 and 9.
StoryDataManager::ScriptLines StoryDataManager::GetStoryScriptData() const
{
    ScriptLines shown;
    std::ranges::copy_if(m_ListOfStoryScriptData, std::back_inserter(shown), [](ScriptLine const& line) { return line->INDEX != 0; });
    return shown;
}

void StoryDataManager::EnqueueIndividualSeqQueue(StoryNode data)
{
    // With null kept out here, a dequeued node can have its INDEX read at once.
    if (!data || std::ranges::find(m_QueueOfNextIndividualSeqData, data) != m_QueueOfNextIndividualSeqData.end())
        return;
    m_QueueOfNextIndividualSeqData.push_back(std::move(data));
}

StoryNode StoryDataManager::DequeueIndividualSeqQueue()
{
    if (m_QueueOfNextIndividualSeqData.empty())
        return StoryNodes::Own();
    StoryNode next = std::move(m_QueueOfNextIndividualSeqData.front());
    m_QueueOfNextIndividualSeqData.pop_front();
    return next;
}

// Only codes still waiting are compared; one already taken out can be queued again. A queued 0
// would look like the empty answer of DequeueCutsceneQueue, so loops should test
// IsEmptyCutsceneQueue.
void StoryDataManager::EnqueueCutsceneQueue(int itemCode)
{
    if (std::ranges::find(m_QueueOfAlbumCutscene, itemCode) == m_QueueOfAlbumCutscene.end())
        m_QueueOfAlbumCutscene.push_back(itemCode);
}

int StoryDataManager::DequeueCutsceneQueue()
{
    if (m_QueueOfAlbumCutscene.empty())
        return 0;
    int const itemCode = m_QueueOfAlbumCutscene.front();
    m_QueueOfAlbumCutscene.pop_front();
    return itemCode;
}

void StoryDataManager::AddSearchObject(int index)
{
    if (!IsSearchObject(index))
        m_ListOfSearchObject.push_back(index);
}

bool StoryDataManager::IsSearchObject(int index) const
{
    return std::ranges::find(m_ListOfSearchObject, index) != m_ListOfSearchObject.end();
}

void StoryDataManager::DisposeObject()
{
    m_ListOfStoryScriptData.clear();
    // The empty node and an empty list go back in, not null, so both getters keep their promise
    // after disposal.
    m_CurrentData = StoryNodes::Own();
    m_RewardData = NoRewards();
    m_QueueOfNextIndividualSeqData.clear();
    m_QueueOfAlbumCutscene.clear();
    m_ListOfSearchObject.clear();
    SingletonGameObject::DisposeObject();
}
