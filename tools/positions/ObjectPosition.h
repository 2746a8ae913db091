#pragma once

#include "game/data/table/ObjectPositionData.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class UIStoryObjectSlot;

// Lays out the search spots of one object-search scene by hand: the spots are the game's own spot objects
// under a content transform, and the records are what the scene's position table holds.
class ObjectPosition {
public:
    static constexpr std::string_view kSTAGE_POSITION_DIRECTORY = "packs/scripts/Scripts/ObjectPos/{0}";

    std::vector<ObjectPositionData> m_ListOfObjectPositionData;
    engine::Ref<engine::Transform> m_TransOfContent;
    // Template path of the spot.
    std::string m_Object;
    // OBJECT_200
    std::string kTABLE_NAME;
    std::filesystem::path m_ContentRoot;

    void UpdatePositionData();
    void UpdatePositionInfo();
    void AddPositionData();
    void DeletePositionSlot(int index);
    void ClearPositionSlot();
    UIStoryObjectSlot* MakeChapterSlot(ObjectPositionData const& data);
    void SortData();
    void SortSlot();
    bool SavePositionJSON() const;
    void LoadPositionJSON();
    std::string const& GetNewStoryObjectSlot() const { return m_Object; }

    std::filesystem::path TablePath() const;
    std::vector<UIStoryObjectSlot*> ActiveSlots() const;
};
