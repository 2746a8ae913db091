#include "engine/ui/CanvasTraversal.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

struct Batch {
    int sortingOrder { 0 };
    std::vector<CanvasEntry> entries;
};

struct WalkState {
    Affine2 parentWorld;
    float alpha { 1 };
    bool blocksRaycasts { true };
    bool interactable { true };
    bool underRaycaster { false };
    std::optional<Rect> clip;
    int batch { -1 };
};

Rect Bounds(std::array<Vec2, 4> const& corners)
{
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (Vec2 c : corners) {
        lo = { std::min(lo.x, c.x), std::min(lo.y, c.y) };
        hi = { std::max(hi.x, c.x), std::max(hi.y, c.y) };
    }
    return { lo.x, lo.y, hi.x - lo.x, hi.y - lo.y };
}

Rect Intersect(Rect a, Rect b)
{
    float const x0 = std::max(a.x, b.x);
    float const y0 = std::max(a.y, b.y);
    float const x1 = std::min(a.x + a.width, b.x + b.width);
    float const y1 = std::min(a.y + a.height, b.y + b.height);
    return { x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0) };
}

// What a component is to the traversal. Worked out once per component type with the type tests, then
// looked up by the type's identity: the walk visits every component of every canvas each frame.
enum Kind : std::uint8_t { kOTHER, kCANVAS, kGROUP, kRAYCASTER, kGRAPHIC };

Kind KindOf(Component const& component)
{
    thread_local std::unordered_map<std::type_info const*, Kind> kinds;
    std::type_info const* const type = &typeid(component);
    if (auto it = kinds.find(type); it != kinds.end())
        return it->second;
    Kind kind = kOTHER;
    if (dynamic_cast<Canvas const*>(&component))
        kind = kCANVAS;
    else if (dynamic_cast<CanvasGroup const*>(&component))
        kind = kGROUP;
    else if (dynamic_cast<GraphicRaycaster const*>(&component))
        kind = kRAYCASTER;
    else if (dynamic_cast<Graphic const*>(&component))
        kind = kGRAPHIC;
    kinds.emplace(type, kind);
    return kind;
}

void Walk(SceneObject& object, WalkState state, std::vector<Batch>& batches)
{
    if (!object.ActiveInHierarchy())
        return;
    Transform& transform = object.GetTransform();
    Affine2 const world = state.parentWorld * transform.LocalMatrix();

    bool hasGraphic = false;
    for (auto const& component : object.Components()) {
        Component* c = component.get();
        Kind const kind = KindOf(*c);
        if (kind == kOTHER)
            continue;
        if (kind == kGRAPHIC) {
            hasGraphic = true;
            continue;
        }
        if (!c->Enabled() || c->IsDestroyPending())
            continue;
        if (kind == kCANVAS) {
            auto* canvas = static_cast<Canvas*>(c);
            if (state.batch < 0 || canvas->OverrideSorting()) {
                batches.push_back({ canvas->SortingOrder(), {} });
                state.batch = static_cast<int>(batches.size()) - 1;
            }
        } else if (kind == kGROUP) {
            auto* group = static_cast<CanvasGroup*>(c);
            if (group->IgnoreParentGroups()) {
                state.alpha = group->Alpha();
                state.blocksRaycasts = group->BlocksRaycasts();
                state.interactable = group->Interactable();
            } else {
                state.alpha *= group->Alpha();
                state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
                state.interactable = state.interactable && group->Interactable();
            }
        } else if (kind == kRAYCASTER) {
            state.underRaycaster = true;
        }
    }
    if (Mask const* mask = object.GetComponent<Mask>(); mask && mask->Enabled()) {
        if (RectTransform* rect = object.GetRectTransform()) {
            Rect const r = rect->GetRect();
            Rect const bounds = Bounds({ world.Apply({ r.x, r.y }), world.Apply({ r.x, r.y + r.height }),
                world.Apply({ r.x + r.width, r.y + r.height }), world.Apply({ r.x + r.width, r.y }) });
            state.clip = state.clip ? Intersect(*state.clip, bounds) : bounds;
        }
    }

    if (state.batch >= 0 && hasGraphic) {
        for (auto const& component : object.Components()) {
            if (KindOf(*component) != kGRAPHIC)
                continue;
            auto* graphic = static_cast<Graphic*>(component.get());
            if (!graphic->Enabled() || graphic->IsDestroyPending())
                continue;
            CanvasEntry entry;
            entry.graphic = graphic;
            entry.world = world;
            entry.alpha = state.alpha;
            entry.clip = state.clip;
            entry.raycastable = graphic->RaycastTarget() && state.blocksRaycasts && state.underRaycaster;
            entry.interactable = state.interactable;
            batches[static_cast<std::size_t>(state.batch)].entries.push_back(entry);
        }
    }

    state.parentWorld = world;
    for (auto const& child : object.Children())
        Walk(*child, state, batches);
}

}

std::vector<CanvasEntry> CanvasTraversal::Collect(Scene& scene)
{
    std::vector<Batch> batches;
    for (SceneObject* root : scene.Roots())
        Walk(*root, {}, batches);
    std::stable_sort(batches.begin(), batches.end(), [](Batch const& a, Batch const& b) { return a.sortingOrder < b.sortingOrder; });
    std::vector<CanvasEntry> entries;
    for (auto& batch : batches)
        entries.insert(entries.end(), batch.entries.begin(), batch.entries.end());
    return entries;
}

std::vector<int> CanvasTraversal::RaycastAll(std::vector<CanvasEntry> const& entries, Vec2 point)
{
    std::vector<int> hits;
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        CanvasEntry const& entry = entries[static_cast<std::size_t>(i)];
        if (!entry.raycastable)
            continue;
        if (entry.clip && !entry.clip->Contains(point))
            continue;
        if (entry.graphic->Raycast(entry.world.Inverse().Apply(point)))
            hits.push_back(i);
    }
    return hits;
}

int CanvasTraversal::Raycast(std::vector<CanvasEntry> const& entries, Vec2 point)
{
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        CanvasEntry const& entry = entries[static_cast<std::size_t>(i)];
        if (!entry.raycastable || (entry.clip && !entry.clip->Contains(point)))
            continue;
        if (entry.graphic->Raycast(entry.world.Inverse().Apply(point)))
            return i;
    }
    return -1;
}

}
