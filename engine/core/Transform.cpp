/*
 * Computes world matrices and rectangles on demand by walking up the parents, and edits the
 * hierarchy through the scene's child lists. Results are cached against the shared generation
 * count, so a change to a value or a parent must move that count, or later reads return stale
 * results. A rect transform keeps its x and y as an offset from a point in its parent's rectangle,
 * so its local position follows when the parent is resized.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"

#include <algorithm>

namespace engine {

Affine2 Transform::LocalMatrix() const
{
    return Affine2::FromTRS(LocalPosition().XY(), m_LocalRotation, m_LocalScale.XY());
}

Affine2 Transform::LocalToWorld() const
{
    // The count starts at 1 and the remembered value at 0, so the first call computes the matrix.
    if (m_WorldGeneration == s_Generation)
        return m_World;
    Transform const* parent = Parent();
    // The parent's matrix stands on the left: a point goes through this object's own matrix first,
    // then up the chain.
    Affine2 const world = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    m_World = world;
    m_WorldGeneration = s_Generation;
    return world;
}

// For changes that can alter rectangles below this object; Placed is for those that alter only
// where the object sits.
void Transform::Moved()
{
    MarkChanged();
    GetSceneObject().MarkSubtreeChanged();
}

void Transform::Placed()
{
    MarkChanged();
    GetSceneObject().MarkPlaceChanged();
}

void Transform::SetWorldPosition(Vec2 position)
{
    Vec2 local = position;
    if (Transform* parent = Parent())
        local = parent->LocalToWorld().Inverse().Apply(position);
    SetLocalPosition(Vec3(local, LocalPosition().z));
}

Transform* Transform::Parent() const
{
    SceneObject* parent = GetSceneObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    SceneObject& self = GetSceneObject();
    SceneObject* newParent = parent ? &parent->GetSceneObject() : nullptr;
    // The same parent means no work, except for a detached object, which still has to be linked.
    if (newParent == self.m_Parent && !self.m_Detached)
        return;
    // A cycle would leave the upward walks in LocalToWorld and IsChildOf without an end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("'", self.Name(), "' cannot become a child of its own descendant");
        return;
    }

    // Taken before the unlink, while the old parent still decides where the object is.
    Affine2 const world = LocalToWorld();
    Scene& scene = self.GetScene();
    auto owned = scene.Unlink(self);
    scene.Link(std::move(owned), newParent);

    // Drops what was cached under the old parent before the lines below read any matrix or
    // rectangle.
    MarkChanged();
    if (worldPositionStays) {
        Affine2 const parentWorld = parent ? parent->LocalToWorld() : Affine2 {};
        // With a parent at x 100 and scale 2, an object at world x 300 gets local x (300 - 100) /
        // 2 = 100. Rotation and scale cannot hold a shear, so under a rotated, unevenly scaled
        // parent the old look may be kept only roughly.
        Affine2 const local = parentWorld.Inverse() * world;
        Vec2 const scale = local.LossyScale();
        m_LocalRotation = local.RotationDegrees();
        m_LocalScale = Vec3(scale.x, scale.y, m_LocalScale.z);
        // Rotation and scale were written directly, and SetLocalPosition counts nothing when the
        // position stays equal, so the change is counted here.
        Moved();
        SetLocalPosition(Vec3(local.tx, local.ty, LocalPosition().z));
    }
    self.RefreshActiveInHierarchy();
}

int Transform::ChildCount() const
{
    return static_cast<int>(GetSceneObject().m_Children.size());
}

Transform* Transform::GetChild(int index) const
{
    auto const& children = GetSceneObject().m_Children;
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return &children[static_cast<std::size_t>(index)]->GetTransform();
}

int Transform::GetSiblingIndex() const
{
    SceneObject& self = GetSceneObject();
    auto& siblings = self.GetScene().SiblingsOf(self);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &self)
            return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    SceneObject& self = GetSceneObject();
    auto& siblings = self.GetScene().SiblingsOf(self);
    int const current = GetSiblingIndex();
    int const last = static_cast<int>(siblings.size()) - 1;
    // Out-of-range indices go to the nearest end: among four siblings, -1 becomes 0 and 9 becomes
    // 3.
    int const target = std::clamp(index, 0, std::max(last, 0));
    if (target == current)
        return;
    auto owned = std::move(siblings[static_cast<std::size_t>(current)]);
    // The target is the index after the removal: moving A to 2 in A B C D leaves B C D, then gives
    // B C A D.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(owned));
    self.MarkStateChanged();
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(GetSceneObject().GetScene().SiblingsOf(GetSceneObject()).size()) - 1);
}

// The walk starts at this transform, so a transform counts as a child of itself; SetParent's cycle
// check can rely on that.
bool Transform::IsChildOf(Transform const& ancestor) const
{
    for (Transform const* t = this; t; t = t->Parent())
        if (t == &ancestor)
            return true;
    return false;
}

// Each name is matched against direct children and the first match is taken without going back: if
// two children share a name, only the first one's children are searched. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const
{
    SceneObject const* node = &GetSceneObject();
    while (!path.empty()) {
        auto const slash = path.find('/');
        std::string_view const name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        SceneObject const* next = nullptr;
        for (auto const& child : node->m_Children)
            if (child->Name() == name) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return &node->GetTransform();
}

Rect RectTransform::ParentRect() const
{
    SceneObject const* parent = GetSceneObject().Parent();
    if (RectTransform const* rect = parent ? parent->GetRectTransform() : nullptr)
        return rect->GetRect();
    return {};
}

Vec2 RectTransform::AnchorReference() const
{
    Rect const parent = ParentRect();
    // A parent spanning -100 to 100 with anchors 0 and 1 and pivot 0.25 gives -100 + 200 * 0.25 =
    // -50.
    return parent.Min() + Vec2::Scale(parent.Size(), Vec2::LerpPerAxis(m_AnchorMin, m_AnchorMax, m_Pivot));
}

Rect RectTransform::GetRect() const
{
    if (m_RectGeneration == Generation())
        return m_Rect;
    Rect const parent = ParentRect();
    // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give a width of 180; with
    // equal anchors the size delta is the whole size.
    Vec2 const size = Vec2::Scale(parent.Size(), m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    Vec2 const min { -m_Pivot.x * size.x, -m_Pivot.y * size.y };
    m_Rect = { min.x, min.y, size.x, size.y };
    m_RectGeneration = Generation();
    return m_Rect;
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const
{
    Rect const r = GetRect();
    Affine2 const world = LocalToWorld();
    return { world.Apply({ r.x, r.y }), world.Apply({ r.x, r.y + r.height }),
             world.Apply({ r.x + r.width, r.y + r.height }), world.Apply({ r.x + r.width, r.y }) };
}

Vec3 RectTransform::LocalPosition() const
{
    return Vec3(AnchorReference() + m_AnchoredPosition, m_LocalPosition.z);
}

void RectTransform::SetLocalPosition(Vec3 position)
{
    // Only the offset from the anchor point is stored; x and y of m_LocalPosition stay unused
    // here.
    AssignPlace(m_AnchoredPosition, position.XY() - AnchorReference());
    AssignPlace(m_LocalPosition.z, position.z);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    Rect const parent = ParentRect();
    // The inverse of the size formula in GetRect: width 300 in a parent 200 wide with anchors 0
    // and 1 needs a delta of 100. An axis other than 0 sets the height.
    if (axis == 0)
        Assign(m_SizeDelta.x, size - parent.width * (m_AnchorMax.x - m_AnchorMin.x));
    else
        Assign(m_SizeDelta.y, size - parent.height * (m_AnchorMax.y - m_AnchorMin.y));
}

}
