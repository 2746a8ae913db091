#pragma once

#include "game/data/table/ITableProgress.h"

#include "engine/core/Object.h"

class DataManager;

// The table rules' view of the save (route, favor, clears, chat lines, new items) and, through the save's
// story stand-in, of the running episode. It observes the DataManager it was made for; once that is gone it
// answers as a game with no progress.
class DataManagerTableProgress : public ITableProgress {
public:
    explicit DataManagerTableProgress(DataManager& data);

    std::vector<int> const& GetCurrentRoute() const override;
    int GetCurrentEpisodeIndex() const override;
    std::vector<FavorEntry> GetRouteFavor() const override;
    bool IsClearEpisodeData(int index) const override;
    bool IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const override;
    bool IsNewItem(int itemCode) const override;
    int GetRunningChapterIndex() const override;
    bool IsSearchObject(int index) const override;
    // The story texts follow the player's language setting.
    std::string GetCurrentLanguage() const override;
    std::string GetDefaultLanguage() const override;

private:
    engine::Ref<DataManager> m_Data;
    NoTableProgress m_Fallback;
};
