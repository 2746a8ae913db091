/*
 * Each progress query resolves m_Data afresh, asks the manager if it is still there and otherwise
 * gives an empty, zero or false answer. Nothing is cached between calls, so the answers follow the
 * save as it changes. The two language queries go to the localization settings instead and need no
 * manager.
 */
#include "game/manager/DataManagerTableProgress.h"

#include "framework/localization/LocalizationSettings.h"

#include "game/manager/DataManager.h"

DataManagerTableProgress::DataManagerTableProgress(DataManager& data)
    : m_Data(&data)
{
}

std::vector<int> const& DataManagerTableProgress::GetCurrentRoute() const
{
    DataManager const* data = m_Data.Get();
    UserData const* save = data ? data->GetUserData() : nullptr;
    // The result is a reference, so both arms must be lvalues of the same type that outlive the
    // call: the save's own vector or the one m_Fallback answers with. A value or a conversion in
    // either arm would make a temporary and leave the caller with a dangling reference.
    return save ? save->STORY_DATA.CURRENT_ROUTE : m_Fallback.GetCurrentRoute();
}

int DataManagerTableProgress::GetCurrentEpisodeIndex() const
{
    DataManager const* data = m_Data.Get();
    return data ? data->GetCurrentEpisodeData().INDEX : 0;
}

std::vector<ITableProgress::FavorEntry> DataManagerTableProgress::GetRouteFavor() const
{
    std::vector<FavorEntry> favor;
    // Without a manager the loop is skipped and the list stays empty. The entries are copies, so
    // the caller may keep them while the manager changes.
    if (DataManager const* data = m_Data.Get())
        for (auto const& entry : data->GetRouteFavor())
            favor.push_back({ entry.CHAR_CODE, entry.QTY });
    return favor;
}

bool DataManagerTableProgress::IsClearEpisodeData(int index) const
{
    DataManager const* data = m_Data.Get();
    return data && data->IsClearEpisodeData(index);
}

bool DataManagerTableProgress::IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const
{
    DataManager const* data = m_Data.Get();
    return data && data->IsIncludeChatData(charIndex, episodeIndex, chatIndex);
}

bool DataManagerTableProgress::IsNewItem(int itemCode) const
{
    DataManager const* data = m_Data.Get();
    return data && data->IsNewItem(itemCode);
}

int DataManagerTableProgress::GetRunningChapterIndex() const
{
    DataManager const* data = m_Data.Get();
    return data ? data->GetProgressStory().GetRunningChapterIndex() : 0;
}

bool DataManagerTableProgress::IsSearchObject(int index) const
{
    DataManager const* data = m_Data.Get();
    return data && data->GetProgressStory().IsSearchObject(index);
}

std::string DataManagerTableProgress::GetCurrentLanguage() const
{
    return Varnock::LocalizationSettings::Instance().GetCurrentLanguage();
}

std::string DataManagerTableProgress::GetDefaultLanguage() const
{
    return Varnock::LocalizationSettings::Instance().GetDefaultLanguage();
}
