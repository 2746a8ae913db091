/*
 * Keeps two lists in step: the position records of one chapter and the node objects under the
 * content transform. Reading rebuilds the records from the nodes, applying pushes the records back
 * onto the nodes, and loading takes the chapter's JSON table and makes nodes through
 * MakeChapterSlot. Records and nodes are paired by their place in the lists, not by a stored link,
 * so reading ends by sorting both. Saving writes the records alone, so a node moved in the scene
 * reaches the table only after a read.
 */
#include "ChapterStagePosition.h"

#include "PositionFile.h"
#include "SlotOrder.h"

#include "game/ui/map/UIChapterBaseSlot.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

std::vector<UIChapterBaseSlot*> ChapterStagePosition::ActiveSlots() const
{
    return positions::ActiveChildren<UIChapterBaseSlot>(m_TransOfContent.Get());
}

void ChapterStagePosition::UpdatePositionData()
{
    engine::Transform* content = m_TransOfContent.Get();
    if (!content)
        return;
    m_ListOfChapterPositionData.clear();
    for (UIChapterBaseSlot* slot : ActiveSlots()) {
        // The position comes from where the node stands now, INDEX and TYPE from its data. A node
        // without data is recorded as INDEX 0.
        ChapterIndividualSeqData const* data = slot->data();
        int const index = data ? data->INDEX : 0;
        engine::Vec2 const at = slot->AnchoredPosition();
        m_ListOfChapterPositionData.emplace_back(index, at.x, at.y, data ? data->TYPE : ChapterIndividualSeqData::kTYPE {});
        // The session's move command looks a node up by this name.
        slot->GetSceneObject().SetName(std::to_string(index));
    }
    // The records go first because their order is what the nodes are then arranged by.
    SortPositionData();
    SortChapterSlot();
}

void ChapterStagePosition::SortPositionData()
{
    positions::SortRecords(m_ListOfChapterPositionData);
}

void ChapterStagePosition::SortChapterSlot()
{
    positions::SortChildren(m_TransOfContent.Get(), m_ListOfChapterPositionData);
}

void ChapterStagePosition::UpdatePositionInfo()
{
    engine::Transform* content = m_TransOfContent.Get();
    if (!content)
        return;
    std::vector<UIChapterBaseSlot*> const slots = ActiveSlots();
    // With five records and three active nodes only the first three records are applied; no node
    // is added or removed to even the counts.
    std::size_t const count = std::min(slots.size(), m_ListOfChapterPositionData.size());
    for (std::size_t i = 0; i < count; ++i) {
        ChapterPositionData const& record = m_ListOfChapterPositionData[i];
        UIChapterBaseSlot* slot = slots[i];
        ChapterIndividualSeqData const* data = slot->data();
        if (!data || data->TYPE != record.TYPE) {
            // A type without a template keeps the node it has: replacing it with nothing would leave a hole
            // that shifts every later record onto the wrong node.
            if (GetNewChapterBaseSlot(record.TYPE).empty())
                continue;
            // Read before the node is destroyed, since the object cannot be asked afterwards. The
            // pointer left in slots is not used again; slot takes the new node.
            int const sibling = slot->GetSceneObject().GetTransform().GetSiblingIndex();
            content->GetSceneObject().GetScene().DestroyImmediate(slot->GetSceneObject());
            slot = MakeChapterSlot(record);
            if (!slot)
                continue;
            // A new node comes in last; it takes the place of the one it replaces.
            slot->GetSceneObject().GetTransform().SetSiblingIndex(sibling);
        }
        // Starts from the node's present data, so fields other than INDEX and TYPE carry over.
        ChapterIndividualSeqData node = slot->data() ? *slot->data() : ChapterIndividualSeqData {};
        node.INDEX = record.INDEX;
        node.TYPE = record.TYPE;
        slot->InitData(&node, m_ChapterIndex);
        slot->UpdateRectPosition(record.X, record.Y);
        slot->GetSceneObject().SetName(std::to_string(record.INDEX));
    }
}

std::string ChapterStagePosition::GetNewChapterBaseSlot(ChapterIndividualSeqData::kTYPE type) const
{
    auto const it = std::find_if(m_ListOfSlotObject.begin(), m_ListOfSlotObject.end(),
        [type](ChapterSlotObject const& entry) { return entry.m_Type == type; });
    return it == m_ListOfSlotObject.end() ? std::string() : it->m_Object;
}

UIChapterBaseSlot* ChapterStagePosition::MakeChapterSlot(ChapterPositionData const& data)
{
    engine::Transform* content = m_TransOfContent.Get();
    if (!content)
        return nullptr;
    // The story node with the same INDEX wins over the record: if it says Chat and the record says
    // Nomal, the Chat template is used. The record's TYPE counts only when no story node matches.
    auto const found = std::find_if(m_ListOfChapterIndividualSeqData.begin(), m_ListOfChapterIndividualSeqData.end(),
        [&](ChapterIndividualSeqData const& node) { return node.INDEX == data.INDEX; });
    ChapterIndividualSeqData node;
    if (found != m_ListOfChapterIndividualSeqData.end()) {
        node = *found;
    } else {
        node.INDEX = data.INDEX;
        node.TYPE = data.TYPE;
    }
    std::string const path = GetNewChapterBaseSlot(node.TYPE);
    if (path.empty())
        return nullptr;
    engine::SceneObject* object = engine::Runtime::Current().GetResources().Instantiate(path, content);
    if (!object)
        return nullptr;
    UIChapterBaseSlot* slot = object->GetComponent<UIChapterBaseSlot>();
    if (!slot) {
        object->GetScene().DestroyImmediate(*object);
        return nullptr;
    }
    slot->InitData(&node, m_ChapterIndex);
    // The tool shows every node, entered or not.
    object->SetActive(true);
    slot->UpdateRectPosition(data.X, data.Y);
    object->SetName(std::to_string(data.INDEX));
    return slot;
}

void ChapterStagePosition::AddPositionData()
{
    // The record goes to the end of the list and its node comes in last, which keeps the pairing
    // by place. Nothing is sorted until the next read.
    ChapterPositionData const record(0, 0, 0, ChapterIndividualSeqData::kTYPE::Nomal);
    m_ListOfChapterPositionData.push_back(record);
    MakeChapterSlot(record);
}

void ChapterStagePosition::DeletePositionSlot(int index)
{
    positions::DeleteSlot<UIChapterBaseSlot>(m_ListOfChapterPositionData, m_TransOfContent.Get(), index);
}

void ChapterStagePosition::ClearPositionSlot()
{
    positions::ClearSlots<UIChapterBaseSlot>(m_ListOfChapterPositionData, m_TransOfContent.Get());
}

std::filesystem::path ChapterStagePosition::TablePath() const
{
    return m_ContentRoot / positions::FormatDirectory(kSTAGE_POSITION_DIRECTORY, kTABLE_NAME + ".json");
}

bool ChapterStagePosition::SavePositionJSON() const
{
    return positions::SaveRecords<ChapterPositionData>(TablePath(), m_ListOfChapterPositionData, [](ChapterPositionData const& record) {
        // ordered_json keeps the keys in the order they are set here, which is their order in the
        // table.
        nlohmann::ordered_json row;
        row["X"] = positions::TableNumber(record.X);
        row["Y"] = positions::TableNumber(record.Y);
        row["INDEX"] = record.INDEX;
        row["TYPE"] = static_cast<int>(record.TYPE);
        return row;
    });
}

void ChapterStagePosition::LoadPositionJSON()
{
    // MakeChapterSlot can make no node without templates, so the records and nodes are left as
    // they are.
    if (kTABLE_NAME.empty() || m_ListOfSlotObject.empty())
        return;
    positions::LoadRecords<UIChapterBaseSlot>(TablePath(), m_ListOfChapterPositionData, m_TransOfContent.Get(),
        [this](ChapterPositionData const& record) { MakeChapterSlot(record); });
}
