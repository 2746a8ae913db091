/*
 * Lays the search spots out the way the chapter map tool does its nodes, with records and spots
 * paired by place. All spots share one template, so applying records only moves, turns and renames
 * existing objects and does not replace them. Each record holds the spot's own position, the
 * position of its dot and the dot's turn. Loading and adding both make spots through
 * MakeChapterSlot, while saving takes the records alone, so changes made in the scene need a read
 * first.
 */
#include "ObjectPosition.h"

#include "PositionFile.h"
#include "SlotOrder.h"

#include "game/ui/story/UIStoryObjectSlot.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace {

// The game draws the dot as its template turns it; the tool turns it to the record's quadrant, so that a
// loaded table reads back with the directions it had.
void TurnDot(UIStoryObjectSlot& slot, int direction)
{
    // One step of direction is a quarter turn, so 3 sets 270. A spot without a RedDot child is
    // left as it is.
    if (engine::Transform* dot = slot.GetTransform().Find("RedDot"))
        dot->SetLocalRotation(static_cast<float>(direction) * 90.0f);
}

}

std::vector<UIStoryObjectSlot*> ObjectPosition::ActiveSlots() const
{
    return positions::ActiveChildren<UIStoryObjectSlot>(m_TransOfContent.Get());
}

void ObjectPosition::UpdatePositionData()
{
    // Checked before the clear, so the records survive when the content is gone.
    if (!m_TransOfContent.Get())
        return;
    m_ListOfObjectPositionData.clear();
    for (UIStoryObjectSlot* slot : ActiveSlots()) {
        engine::Vec2 const at = slot->RectPos();
        engine::Vec2 const dot = slot->RectDotPos();
        m_ListOfObjectPositionData.emplace_back(slot->PosIndex(), at.x, at.y, dot.x, dot.y, slot->DotDirection());
    }
    // The spots are arranged by the sorted records; UpdatePositionInfo relies on that shared
    // order.
    SortData();
    SortSlot();
}

void ObjectPosition::SortData()
{
    positions::SortRecords(m_ListOfObjectPositionData);
}

void ObjectPosition::SortSlot()
{
    positions::SortChildren(m_TransOfContent.Get(), m_ListOfObjectPositionData);
}

void ObjectPosition::UpdatePositionInfo()
{
    std::vector<UIStoryObjectSlot*> const slots = ActiveSlots();
    std::size_t const count = std::min(slots.size(), m_ListOfObjectPositionData.size());
    for (std::size_t i = 0; i < count; ++i) {
        ObjectPositionData const& record = m_ListOfObjectPositionData[i];
        slots[i]->UpdatePositionData(record, std::nullopt);
        // Comes after UpdatePositionData, so that the record's turn is the one that stands.
        TurnDot(*slots[i], record.DD);
        slots[i]->GetSceneObject().SetName(std::to_string(record.INDEX));
    }
}

UIStoryObjectSlot* ObjectPosition::MakeChapterSlot(ObjectPositionData const& data)
{
    engine::Transform* content = m_TransOfContent.Get();
    if (!content || m_Object.empty())
        return nullptr;
    engine::SceneObject* object = engine::Runtime::Current().GetResources().Instantiate(m_Object, content);
    if (!object)
        return nullptr;
    UIStoryObjectSlot* slot = object->GetComponent<UIStoryObjectSlot>();
    // An object without the slot component cannot serve as a spot, so it is removed again instead
    // of staying under the content.
    if (!slot) {
        object->GetScene().DestroyImmediate(*object);
        return nullptr;
    }
    object->SetActive(true);
    slot->UpdatePositionData(data, std::nullopt);
    TurnDot(*slot, data.DD);
    object->SetName(std::to_string(data.INDEX));
    return slot;
}

void ObjectPosition::AddPositionData()
{
    // A new spot starts with INDEX 0 and zero coordinates, last in the list and not sorted in
    // until the next read.
    ObjectPositionData const record(0, 0, 0, 0, 0, 0);
    m_ListOfObjectPositionData.push_back(record);
    MakeChapterSlot(record);
}

void ObjectPosition::DeletePositionSlot(int index)
{
    positions::DeleteSlot<UIStoryObjectSlot>(m_ListOfObjectPositionData, m_TransOfContent.Get(), index);
}

void ObjectPosition::ClearPositionSlot()
{
    positions::ClearSlots<UIStoryObjectSlot>(m_ListOfObjectPositionData, m_TransOfContent.Get());
}

std::filesystem::path ObjectPosition::TablePath() const
{
    return m_ContentRoot / positions::FormatDirectory(kSTAGE_POSITION_DIRECTORY, kTABLE_NAME + ".json");
}

bool ObjectPosition::SavePositionJSON() const
{
    return positions::SaveRecords<ObjectPositionData>(TablePath(), m_ListOfObjectPositionData, [](ObjectPositionData const& record) {
        nlohmann::ordered_json row;
        // The keys are written in this order; DD is a whole number and needs no TableNumber.
        row["INDEX"] = record.INDEX;
        row["X"] = positions::TableNumber(record.X);
        row["Y"] = positions::TableNumber(record.Y);
        row["DX"] = positions::TableNumber(record.DX);
        row["DY"] = positions::TableNumber(record.DY);
        row["DD"] = record.DD;
        return row;
    });
}

void ObjectPosition::LoadPositionJSON()
{
    if (kTABLE_NAME.empty())
        return;
    positions::LoadRecords<UIStoryObjectSlot>(TablePath(), m_ListOfObjectPositionData, m_TransOfContent.Get(),
        [this](ObjectPositionData const& record) { MakeChapterSlot(record); });
}
