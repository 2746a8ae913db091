#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/StateChanges.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// A node of the scene: name, layer (0-31), tag, active flag, transform, ordered children and components.
// Objects own their children and components; the scene owns the root objects.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    std::string const& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    std::string const& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_Transform; }
    RectTransform* GetRectTransform() const { return m_IsRect ? static_cast<RectTransform*>(m_Transform.get()) : nullptr; }
    Scene& GetScene() const { return *m_Scene; }

    SceneObject* Parent() const { return m_Parent; }
    std::vector<std::unique_ptr<SceneObject>> const& Children() const { return m_Children; }

    // Survives scene loads (the objects of managers created on first use).
    void MarkPersistent() { m_Persistent = true; }
    bool IsPersistent() const { return m_Persistent; }

    template<typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    // The first live component of the type (the transform included). The answer is remembered per type
    // until the object's components change, so asking every frame costs a short lookup, not a type test
    // of every component.
    template<typename T>
    T* GetComponent() const
    {
        void const* const key = &kComponentTypeKey<T>;
        for (auto const& entry : m_ComponentLookups)
            if (entry.type == key)
                return static_cast<T*>(entry.found);
        T* found = FindComponent<T>();
        m_ComponentLookups.push_back({ key, found });
        return found;
    }

    template<typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (auto const& component : m_Components)
            if (!component->m_Destroyed)
                if (auto* t = dynamic_cast<T*>(component.get()))
                    found.push_back(t);
        return found;
    }

    // Depth first, this object included; inactive objects only when asked for.
    template<typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_ActiveInHierarchy)
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (auto const& child : m_Children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    template<typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    template<typename T>
    T* GetComponentInParent() const
    {
        for (SceneObject const* o = this; o; o = o->m_Parent)
            if (T* found = o->GetComponent<T>())
                return found;
        return nullptr;
    }

    std::vector<std::unique_ptr<Component>> const& Components() const { return m_Components; }

    // Counts the changes to this object and everything below it: transforms (of this object, of a child
    // moved in or out), activity, components, and the state components count (see StateChanges). A pass
    // that remembers the count can tell, without walking the subtree, that nothing below has moved since.
    // Changes that name no object are not in it: StateChanges::UnscopedGeneration() counts those.
    std::uint64_t SubtreeChanges() const { return m_SubtreeChanges; }
    // The same count without the moves of an object that no layout reads: a position, rotation or scale
    // changed on an object whose parent places no children (a scrolled list's content) leaves it alone.
    std::uint64_t LayoutChanges() const { return m_LayoutChanges; }
    // The same count without this object's own position, rotation and scale: what lies in its own space
    // (its rectangle's contents and its children's places) has not changed while it holds.
    std::uint64_t ContentChanges() const { return m_ContentChanges; }
    // Counts a change to this object's state (layout inputs, activity, components) here and in the scene.
    void MarkStateChanged()
    {
        StateChanges::MarkScopedChange();
        MarkSubtreeChanged();
    }
    void MarkSubtreeChanged()
    {
        for (SceneObject* o = this; o; o = o->m_Parent) {
            ++o->m_SubtreeChanges;
            ++o->m_LayoutChanges;
            ++o->m_ContentChanges;
        }
    }
    // Counts a change of this object's position, rotation or scale alone: it moves the layout count only
    // where the parent's layout places its children.
    void MarkPlaceChanged();

    // Where the drawing of this object and everything below it lies, kept by the canvas pass (see
    // CanvasTraversal) and checked against SubtreeChanges() before use.
    struct DrawnBounds {
        std::uint64_t changes { 0 }; // the subtree count it was worked out at; 0: never
        std::uint64_t unscoped { 0 };
        Rect rect; // the object's own rectangle then
        float pixelScale { 0 };
        bool bounded { false }; // false: something below cannot tell where it draws
        bool empty { true }; // nothing below draws or catches the pointer
        Rect bounds; // in the object's own space

        // Of a long list of children: where each active child draws, in this object's space and in child
        // order, kept while what lies below, the object's rectangle and its scale stay as they were. When
        // the children follow one another along an axis (the rows of a vertical list), those in view are
        // found by a binary search along it.
        struct Row {
            std::uint32_t index;
            float lo, hi; // along the axis
        };
        std::uint64_t rowsChanges { 0 };
        std::uint64_t rowsUnscoped { 0 };
        Rect rowsRect;
        float rowsScale { 0 };
        int rowsAxis { -1 }; // 0: x, 1: y; -1: the rows are not in order along either
        bool rowsRising { true }; // along the axis, from the first child to the last
        std::vector<Row> rows; // children that draw and can tell where
        std::vector<std::uint32_t> looseRows; // children that cannot tell where they draw

        // Of a long list of children: those that may show inside the clip the pass last walked them under,
        // kept while the subtree, the object's rectangle, its matrix and the clip stay as they were.
        std::uint64_t shownChanges { 0 };
        std::uint64_t shownUnscoped { 0 };
        Rect shownRect;
        Affine2 shownWorld;
        Rect shownClip;
        std::vector<std::uint32_t> shownChildren;
    };
    DrawnBounds& DrawnBoundsCache() const { return m_DrawnBounds; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    SceneObject(Scene& scene, std::string name, bool rect);

    // One address per component type, the key of the lookups GetComponent remembers.
    template<typename T>
    static inline char const kComponentTypeKey = 0;

    struct ComponentLookup {
        void const* type;
        void* found; // a T*, null when the object has none
    };

    template<typename T>
    T* FindComponent() const
    {
        if (auto* t = dynamic_cast<T*>(static_cast<Component*>(m_Transform.get())))
            return t;
        for (auto const& component : m_Components)
            if (!component->m_Destroyed)
                if (auto* t = dynamic_cast<T*>(component.get()))
                    return t;
        return nullptr;
    }
    // Called whenever a component is added, destroyed or removed.
    void ForgetComponentLookups() { m_ComponentLookups.clear(); }

    template<typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !m_ActiveInHierarchy)
            return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto const& child : m_Children)
            child->CollectInChildren(out, includeInactive);
    }

    // Handles to the components as they are now, for walks whose callbacks may add or destroy components.
    std::vector<Ref<Component>> ComponentHandles() const;
    bool ParentActive() const;
    void RefreshActiveInHierarchy();
    void OnBecameActive();
    void OnBecameInactive();

    Scene* m_Scene;
    std::string m_Name;
    std::string m_Tag { "Untagged" };
    int m_Layer { 0 };
    bool m_ActiveSelf { true };
    bool m_ActiveInHierarchy { false };
    bool m_Persistent { false };
    bool m_IsRect { false };
    // Set while a template is being built, so that nothing wakes up before the whole tree exists.
    bool m_Detached { false };
    SceneObject* m_Parent { nullptr };
    std::unique_ptr<Transform> m_Transform;
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    mutable std::vector<ComponentLookup> m_ComponentLookups;
    std::uint64_t m_SubtreeChanges { 1 };
    std::uint64_t m_LayoutChanges { 1 };
    std::uint64_t m_ContentChanges { 1 };
    mutable DrawnBounds m_DrawnBounds;
};

}
