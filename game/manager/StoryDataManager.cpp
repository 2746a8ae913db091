#include "game/manager/StoryDataManager.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/TableManager.h"

#include "framework/util/UtilManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr std::string_view kSCRIPT_PATH = "Scripts/Story/";

StoryDataManager::RewardList NoRewards()
{
    return std::make_shared<std::vector<RewardData> const>();
}

}

StoryDataManager::StoryDataManager()
    : m_CurrentData(StoryNodes::Own())
    , m_RewardData(NoRewards())
{
}

void StoryDataManager::SetStoryData(StoryNode individualSeqData, int chapterIndex)
{
    m_CurrentData = individualSeqData ? std::move(individualSeqData) : StoryNodes::Own();
    if (chapterIndex != 0)
        m_ChapterIndex = chapterIndex;
    m_RewardData = std::make_shared<std::vector<RewardData> const>(TableManager::Instance().GetFavorRewardData(m_CurrentData->INDEX));
    ParseScriptData();
}

StoryDataManager::ScriptLines const& StoryDataManager::ParseScriptData()
{
    return ParseScriptData(m_CurrentData->VIDEO_FILE);
}

StoryDataManager::ScriptLines const& StoryDataManager::ParseScriptData(std::string_view fileName)
{
    m_ListOfStoryScriptData.clear();
    std::string path(kSCRIPT_PATH);
    path += fileName;
    for (StoryScriptData& line : Varnock::UtilManager::ParseToBundleJson<StoryScriptData>(kBUNDLE::Scripts, path))
        m_ListOfStoryScriptData.push_back(std::make_shared<StoryScriptData const>(std::move(line)));
    return m_ListOfStoryScriptData;
}

StoryDataManager::ScriptLines StoryDataManager::GetStoryScriptData() const
{
    ScriptLines shown;
    std::ranges::copy_if(m_ListOfStoryScriptData, std::back_inserter(shown), [](ScriptLine const& line) { return line->INDEX != 0; });
    return shown;
}

void StoryDataManager::EnqueueIndividualSeqQueue(StoryNode data)
{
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
    m_CurrentData = StoryNodes::Own();
    m_RewardData = NoRewards();
    m_QueueOfNextIndividualSeqData.clear();
    m_QueueOfAlbumCutscene.clear();
    m_ListOfSearchObject.clear();
    SingletonGameObject::DisposeObject();
}
