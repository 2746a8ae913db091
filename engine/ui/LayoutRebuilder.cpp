/*
 * Lays out a tree from the top down: an object is fitted to its content, arranges its children in
 * the size it just got, and then each child goes through the same. PreferredSize works the other
 * way, as a group may ask it again for each child. Sizes are not cached here; only the answer to
 * which types are graphics is kept.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

// Treats a disabled component like a missing one, so callers need a single null check.
template<typename T>
T* Enabled(SceneObject& object)
{
    T* component = object.GetComponent<T>();
    return component && component->Enabled() ? component : nullptr;
}

// Whether a component is a graphic, worked out once per dynamic type: layout asks every object of a tree
// for its graphics' sizes on each pass.
bool IsGraphic(Component const& component)
{
    // One table per thread, so no lock is needed. Keys are addresses; a second address for the
    // same type would merely add another entry with the same answer.
    thread_local std::unordered_map<std::type_info const*, bool> graphics;
    std::type_info const* const type = &typeid(component);
    if (auto it = graphics.find(type); it != graphics.end())
        return it->second;
    bool const graphic = dynamic_cast<Graphic const*>(&component) != nullptr;
    graphics.emplace(type, graphic);
    return graphic;
}

// An inactive object ends the walk for its whole subtree. One without a RectTransform is passed
// over, but its children are still visited.
void Rebuild(SceneObject& object)
{
    if (!object.ActiveInHierarchy())
        return;
    if (RectTransform* rect = object.GetRectTransform()) {
        if (auto* fitter = Enabled<ContentSizeFitter>(object)) {
            Vec2 const preferred = LayoutRebuilder::PreferredSize(object);
            if (fitter->HorizontalFit() == ContentSizeFitter::kFIT::PreferredSize) {
                rect->SetSizeWithCurrentAnchors(0, preferred.x);
                fitter->OnAxisFitted(*rect, 0);
            }
            if (fitter->VerticalFit() == ContentSizeFitter::kFIT::PreferredSize) {
                rect->SetSizeWithCurrentAnchors(1, preferred.y);
                fitter->OnAxisFitted(*rect, 1);
            }
        }
        // Has to follow the fitter, because Arrange divides up the rectangle as it is now.
        if (auto* group = Enabled<LayoutGroup>(object))
            group->Arrange();
    }
    // Comes last, since the children's own groups read the sizes Arrange has just given them.
    for (auto const& child : object.Children())
        Rebuild(*child);
}

}

// A group hides the graphics on its own object. Graphics of 80 by 20 and 50 by 30 give 80 by 30;
// an element with width 120 and no height makes that 120 by 30. With none of these the answer is
// zero.
Vec2 LayoutRebuilder::PreferredSize(SceneObject& object)
{
    Vec2 size {};
    if (auto* group = Enabled<LayoutGroup>(object)) {
        size = group->PreferredSize();
    } else {
        for (auto const& component : object.Components()) {
            if (component->IsDestroyed() || !component->Enabled() || !IsGraphic(*component))
                continue;
            auto* graphic = static_cast<Graphic*>(component.get());
            size.x = std::max(size.x, graphic->PreferredWidth());
            size.y = std::max(size.y, graphic->PreferredHeight());
        }
    }
    if (auto* element = Enabled<LayoutElement>(object)) {
        if (element->PreferredWidth() >= 0)
            size.x = element->PreferredWidth();
        if (element->PreferredHeight() >= 0)
            size.y = element->PreferredHeight();
    }
    return size;
}

void LayoutRebuilder::RebuildTree(SceneObject& root)
{
    Rebuild(root);
}

// Starts at this object and goes down: a group above it is not arranged again.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect)
{
    Rebuild(rect.GetSceneObject());
}

}
