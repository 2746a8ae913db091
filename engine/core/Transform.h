#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

// Position, rotation (degrees about the view axis) and scale of a scene object, and the object's place in
// the hierarchy. Every scene object has exactly one transform (a plain one or a rect transform).
class Transform : public Component {
public:
    virtual Vec3 LocalPosition() const { return m_LocalPosition; }
    virtual void SetLocalPosition(Vec3 position) { AssignPlace(m_LocalPosition, position); }
    float LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(float degrees) { AssignPlace(m_LocalRotation, degrees); }
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 scale) { AssignPlace(m_LocalScale, scale); }

    Affine2 LocalMatrix() const;
    Affine2 LocalToWorld() const;
    Vec2 WorldPosition() const { return LocalToWorld().Apply({ 0, 0 }); }
    void SetWorldPosition(Vec2 position);
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

    // Hierarchy. The parent is null for a root object.
    Transform* Parent() const;
    // Moves the object under a new parent (null: to the scene root), as the new parent's last child. With
    // worldPositionStays the object keeps where it is on screen; otherwise it keeps its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(Transform const& ancestor) const;
    // Finds a descendant by a path of names separated by '/', active or not.
    Transform* Find(std::string_view path) const;

    // Rectangles and world matrices are remembered until any transform of any scene changes (a setter that
    // changes a value, a new parent, an object made or destroyed), which moves this count. A frame that
    // moves nothing computes each of them once, however often layout, drawing and hit tests ask.
    static std::uint64_t Generation() { return s_Generation; }
    static void MarkChanged() { ++s_Generation; }

protected:
    template<typename V>
    void Assign(V& field, V value)
    {
        if (field != value) {
            field = value;
            Moved();
        }
    }
    // A position, rotation or scale: nothing in the object's own space changes with it.
    template<typename V>
    void AssignPlace(V& field, V value)
    {
        if (field != value) {
            field = value;
            Placed();
        }
    }
    // Counts a change of this transform, in the scene's count and in its object's subtree count.
    void Moved();
    void Placed();

    Vec3 m_LocalPosition {};
    float m_LocalRotation { 0 };
    Vec3 m_LocalScale { 1, 1, 1 };

private:
    static inline std::uint64_t s_Generation { 1 };
    mutable std::uint64_t m_WorldGeneration { 0 };
    mutable Affine2 m_World;
};

// A transform laid out in its parent's rectangle: anchors, pivot, anchored position and size delta.
class RectTransform : public Transform {
public:
    Vec2 AnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vec2 v) { Assign(m_AnchorMin, v); }
    Vec2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vec2 v) { Assign(m_AnchorMax, v); }
    Vec2 Pivot() const { return m_Pivot; }
    void SetPivot(Vec2 v) { Assign(m_Pivot, v); }
    Vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vec2 v) { AssignPlace(m_AnchoredPosition, v); }
    Vec2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vec2 v) { Assign(m_SizeDelta, v); }

    // The rectangle in the object's own space (the pivot sits at the origin).
    Rect GetRect() const;
    // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> GetWorldCorners() const;

    Vec3 LocalPosition() const override;
    void SetLocalPosition(Vec3 position) override;

    // Sets the size along one axis (0 horizontal, 1 vertical) keeping the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

private:
    Rect ParentRect() const;
    Vec2 AnchorReference() const;

    Vec2 m_AnchorMin { 0.5f, 0.5f };
    Vec2 m_AnchorMax { 0.5f, 0.5f };
    Vec2 m_Pivot { 0.5f, 0.5f };
    Vec2 m_AnchoredPosition {};
    Vec2 m_SizeDelta { 100, 100 };
    mutable std::uint64_t m_RectGeneration { 0 };
    mutable Rect m_Rect;
};

}
