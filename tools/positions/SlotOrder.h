#pragma once

#include "PositionFile.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <type_traits>
#include <vector>

namespace positions {

// The components T of the active children of content, in hierarchy order.
template<typename T>
std::vector<T*> ActiveChildren(engine::Transform const* content)
{
    std::vector<T*> found;
    if (!content)
        return found;
    for (int i = 0; i < content->ChildCount(); ++i) {
        engine::SceneObject& child = content->GetChild(i)->GetSceneObject();
        if (!child.ActiveSelf())
            continue;
        if (T* component = child.GetComponent<T>())
            found.push_back(component);
    }
    return found;
}

// For each index in order, the first child named by that number moves to the end; children whose names
// are no number are never matched and stay in front.
inline void MoveNamedChildrenLast(engine::Transform* content, std::vector<int> const& indices)
{
    if (!content)
        return;
    for (int const index : indices) {
        for (int i = 0; i < content->ChildCount(); ++i) {
            engine::Transform* child = content->GetChild(i);
            if (ParseIndexName(child->GetSceneObject().Name()) == index) {
                child->SetAsLastSibling();
                break;
            }
        }
    }
}

// The runs both position tools share: their records carry an INDEX, their slots are components of the
// active children of one content transform, named by that index.

// The records by INDEX, keeping the order of equal ones.
template<typename Record>
void SortRecords(std::vector<Record>& records)
{
    std::stable_sort(records.begin(), records.end(), [](Record const& a, Record const& b) { return a.INDEX < b.INDEX; });
}

// The children of content in the records' order (see MoveNamedChildrenLast).
template<typename Record>
void SortChildren(engine::Transform* content, std::vector<Record> const& records)
{
    std::vector<int> indices;
    indices.reserve(records.size());
    for (Record const& record : records)
        indices.push_back(record.INDEX);
    MoveNamedChildrenLast(content, indices);
}

// Destroys the index-th active slot (after sorting the records); nothing without records or out of range.
template<typename Slot, typename Record>
void DeleteSlot(std::vector<Record>& records, engine::Transform const* content, int index)
{
    if (records.empty())
        return;
    SortRecords(records);
    std::vector<Slot*> const slots = ActiveChildren<Slot>(content);
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return;
    engine::SceneObject& object = slots[static_cast<std::size_t>(index)]->GetSceneObject();
    object.GetScene().DestroyImmediate(object);
}

// No records and no active slot left.
template<typename Slot, typename Record>
void ClearSlots(std::vector<Record>& records, engine::Transform const* content)
{
    records.clear();
    for (Slot* slot : ActiveChildren<Slot>(content))
        slot->GetSceneObject().GetScene().DestroyImmediate(slot->GetSceneObject());
}

// Writes one row per record (toRow gives its keys in the table's order); false when the file could not be
// written.
template<typename Record>
bool SaveRecords(std::filesystem::path const& file, std::vector<Record> const& records, std::type_identity_t<std::function<nlohmann::ordered_json(Record const&)>> const& toRow)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (Record const& record : records)
        rows.push_back(toRow(record));
    return WriteTable(file, rows);
}

// When the file exists: clears the slots, reads its records and makes a slot for each.
template<typename Slot, typename Record>
void LoadRecords(std::filesystem::path const& file, std::vector<Record>& records, engine::Transform const* content, std::type_identity_t<std::function<void(Record const&)>> const& make)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    ClearSlots<Slot>(records, content);
    records = Varnock::UtilManager::ParseToJsonData<Record>(ReadFile(file));
    for (Record const& record : records)
        make(record);
}

}
