#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterPositionData.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class UIChapterBaseSlot;

// Which node template a story-node type is drawn with.
struct ChapterSlotObject {
    ChapterIndividualSeqData::kTYPE m_Type {};
    // Template path of the node ("Prefabs/UI/Chapter/UIChapterNomalSlot").
    std::string m_Object;
};

// Lays out the nodes of one chapter map by hand: the nodes are the game's own node objects under a content
// transform, and the records are what the chapter's position table holds.
class ChapterStagePosition {
public:
    // The table's folder inside the content folder; the packer takes it into the scripts pack.
    static constexpr std::string_view kSTAGE_POSITION_DIRECTORY = "packs/scripts/Scripts/Map/{0}";

    std::vector<ChapterPositionData> m_ListOfChapterPositionData;
    engine::Ref<engine::Transform> m_TransOfContent;
    std::vector<ChapterSlotObject> m_ListOfSlotObject;
    // CHAPTER_03
    std::string kTABLE_NAME;
    std::vector<ChapterIndividualSeqData> m_ListOfChapterIndividualSeqData;
    // The content folder the table directory is taken from.
    std::filesystem::path m_ContentRoot;
    // The chapter the nodes belong to (their state is taken from the save for it).
    int m_ChapterIndex { 0 };

    // The scene into records, sorted by INDEX, and the nodes reordered to match.
    void UpdatePositionData();
    // The records onto the nodes, one record per active node in order.
    void UpdatePositionInfo();
    void AddPositionData();
    void DeletePositionSlot(int index);
    void ClearPositionSlot();
    UIChapterBaseSlot* MakeChapterSlot(ChapterPositionData const& data);
    void SortPositionData();
    void SortChapterSlot();
    // False when the file could not be written (the reason is logged).
    bool SavePositionJSON() const;
    void LoadPositionJSON();
    // The template path for a story-node type; empty when none is set.
    std::string GetNewChapterBaseSlot(ChapterIndividualSeqData::kTYPE type) const;

    std::filesystem::path TablePath() const;
    // The active nodes under the content, in hierarchy order.
    std::vector<UIChapterBaseSlot*> ActiveSlots() const;
};
