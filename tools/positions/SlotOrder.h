#pragma once

#include "PositionFile.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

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

}
