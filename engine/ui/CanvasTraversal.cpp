#include "engine/ui/CanvasTraversal.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <algorithm>
#include <cmath>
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
    // Walking for a raycast: in a root canvas whose layout pass is still due, a subtree is passed over only
    // by bounds an earlier pass left that still hold. Working them out now would measure every row at the
    // size it has before layout, only for the drawing pass to measure it again at its laid-out size.
    bool forRaycast { false };
    bool knownBoundsOnly { false };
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
enum Kind : std::uint8_t { kOTHER, kCANVAS, kGROUP, kRAYCASTER, kGRAPHIC, kEFFECT };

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
    else if (dynamic_cast<MeshEffect const*>(&component))
        kind = kEFFECT;
    kinds.emplace(type, kind);
    return kind;
}

Rect Union(Rect a, Rect b)
{
    float const x0 = std::min(a.x, b.x);
    float const y0 = std::min(a.y, b.y);
    float const x1 = std::max(a.x + a.width, b.x + b.width);
    float const y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

float PixelScale(Affine2 const& world)
{
    Vec2 const scale = world.LossyScale();
    return std::max(scale.x, scale.y);
}

// Where an object and everything below it draw or catch the pointer, in the object's own space: the union
// of each graphic's geometry bounds and rectangle, and of each active child's, carried through the child's
// matrix. Kept on the object and worked out again only when something below it changed, when its own
// rectangle moved with its parent's, or at another scale; a parent worked out again reuses every child
// whose own answer still holds, so scrolling a long list costs a check per line, not a walk of each.
// The bounds an earlier pass kept for the object, if they still hold; null when they would have to be
// worked out again.
SceneObject::DrawnBounds const* KnownDrawnBounds(SceneObject& object, Affine2 const& world)
{
    SceneObject::DrawnBounds const& cache = object.DrawnBoundsCache();
    RectTransform const* rectTransform = object.GetRectTransform();
    Rect const rect = rectTransform ? rectTransform->GetRect() : Rect {};
    // The bounds lie in the object's own space: its own moves leave them as they are.
    bool const holds = cache.changes == object.ContentChanges() && cache.unscoped == StateChanges::UnscopedGeneration() && cache.rect == rect
        && cache.pixelScale == PixelScale(world);
    return holds ? &cache : nullptr;
}

SceneObject::DrawnBounds const& DrawnBoundsOf(SceneObject& object, Affine2 const& world)
{
    if (auto const* known = KnownDrawnBounds(object, world))
        return *known;
    SceneObject::DrawnBounds& cache = object.DrawnBoundsCache();
    RectTransform const* rectTransform = object.GetRectTransform();
    Rect const rect = rectTransform ? rectTransform->GetRect() : Rect {};
    float const pixelScale = PixelScale(world);
    std::uint64_t const changes = object.ContentChanges();
    std::uint64_t const unscoped = StateChanges::UnscopedGeneration();

    bool bounded = true;
    bool empty = true;
    Rect bounds {};
    auto add = [&](Rect r) {
        bounds = empty ? r : Union(bounds, r);
        empty = false;
    };
    for (auto const& component : object.Components()) {
        Kind const kind = KindOf(*component);
        if (kind != kGRAPHIC && kind != kEFFECT)
            continue;
        if (!component->Enabled() || component->IsDestroyPending())
            continue;
        if (kind == kEFFECT) {
            // An effect may move vertices anywhere.
            bounded = false;
            break;
        }
        auto* graphic = static_cast<Graphic*>(component.get());
        auto const geometry = graphic->GeometryBounds(GraphicContext { pixelScale });
        if (!geometry) {
            bounded = false;
            break;
        }
        add(*geometry);
        add(graphic->LocalRect());
    }
    for (auto const& child : object.Children()) {
        if (!bounded)
            break;
        if (!child->ActiveInHierarchy())
            continue;
        Affine2 const local = child->GetTransform().LocalMatrix();
        auto const& below = DrawnBoundsOf(*child, world * local);
        if (!below.bounded) {
            bounded = false;
            break;
        }
        if (below.empty)
            continue;
        Rect const& b = below.bounds;
        add(Bounds({ local.Apply(b.Min()), local.Apply({ b.x, b.y + b.height }), local.Apply(b.Max()), local.Apply({ b.x + b.width, b.y }) }));
    }
    cache.changes = changes;
    cache.unscoped = unscoped;
    cache.rect = rect;
    cache.pixelScale = pixelScale;
    cache.bounded = bounded;
    cache.empty = bounded && empty;
    cache.bounds = bounds;
    return cache;
}

// Whether nothing of an object and its subtree can show inside the clip or be hit there. With only known
// bounds, an object whose bounds are not known is taken to show.
bool OutsideClipWhole(SceneObject& object, Affine2 const& world, Rect const& clip, bool knownBoundsOnly = false)
{
    SceneObject::DrawnBounds const* known = knownBoundsOnly ? KnownDrawnBounds(object, world) : &DrawnBoundsOf(object, world);
    if (!known)
        return false;
    auto const& drawn = *known;
    if (!drawn.bounded)
        return false;
    if (drawn.empty)
        return true;
    Rect const& b = drawn.bounds;
    Rect const screen = Bounds({ world.Apply(b.Min()), world.Apply({ b.x, b.y + b.height }), world.Apply(b.Max()), world.Apply({ b.x + b.width, b.y }) });
    return CanvasTraversal::OutsideClip(clip, screen.Min(), screen.Max());
}

// From how many children on a masked object the pass keeps which of them show.
constexpr std::size_t kMANY_CHILDREN = 16;

bool SameMatrix(Affine2 const& a, Affine2 const& b)
{
    return a.a == b.a && a.b == b.b && a.tx == b.tx && a.c == b.c && a.d == b.d && a.ty == b.ty;
}

// Where each active child of the object draws, in the object's space, and whether the children follow
// one another along an axis; worked out again only when something below the object changed.
void UpdateRows(SceneObject& object, Affine2 const& world, SceneObject::DrawnBounds& cache)
{
    RectTransform const* rectTransform = object.GetRectTransform();
    Rect const rect = rectTransform ? rectTransform->GetRect() : Rect {};
    float const pixelScale = PixelScale(world);
    std::uint64_t const changes = object.ContentChanges();
    std::uint64_t const unscoped = StateChanges::UnscopedGeneration();
    if (cache.rowsChanges == changes && cache.rowsUnscoped == unscoped && cache.rowsRect == rect && cache.rowsScale == pixelScale)
        return;
    cache.rows.clear();
    cache.looseRows.clear();
    std::vector<Rect> boxes;
    auto const& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = *children[i];
        if (!child.ActiveInHierarchy())
            continue;
        Affine2 const local = child.GetTransform().LocalMatrix();
        auto const& below = DrawnBoundsOf(child, world * local);
        if (!below.bounded) {
            cache.looseRows.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        if (below.empty)
            continue;
        Rect const& b = below.bounds;
        boxes.push_back(Bounds({ local.Apply(b.Min()), local.Apply({ b.x, b.y + b.height }), local.Apply(b.Max()), local.Apply({ b.x + b.width, b.y }) }));
        cache.rows.push_back({ static_cast<std::uint32_t>(i), 0, 0 });
    }
    // In order along an axis: both ends of the rows rise (or both fall) from one child to the next.
    auto ordered = [&](int axis, bool rising) {
        for (std::size_t k = 1; k < boxes.size(); ++k) {
            Rect const& p = boxes[k - 1];
            Rect const& q = boxes[k];
            float const p0 = axis == 0 ? p.x : p.y;
            float const q0 = axis == 0 ? q.x : q.y;
            float const p1 = p0 + (axis == 0 ? p.width : p.height);
            float const q1 = q0 + (axis == 0 ? q.width : q.height);
            if (rising ? (q0 < p0 || q1 < p1) : (q0 > p0 || q1 > p1))
                return false;
        }
        return true;
    };
    cache.rowsAxis = -1;
    for (int axis : { 1, 0 }) {
        for (bool rising : { false, true })
            if (ordered(axis, rising)) {
                cache.rowsAxis = axis;
                cache.rowsRising = rising;
                break;
            }
        if (cache.rowsAxis >= 0)
            break;
    }
    if (cache.rowsAxis >= 0)
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            Rect const& b = boxes[k];
            cache.rows[k].lo = cache.rowsAxis == 0 ? b.x : b.y;
            cache.rows[k].hi = cache.rowsAxis == 0 ? b.x + b.width : b.y + b.height;
        }
    cache.rowsChanges = changes;
    cache.rowsUnscoped = unscoped;
    cache.rowsRect = rect;
    cache.rowsScale = pixelScale;
}

// The children of the object that may show inside the clip, in child order: each tested as a whole walk
// would test it, but of rows in order along an axis only those a binary search finds near the clip.
void FindShownChildren(SceneObject& object, Affine2 const& world, Rect const& clip, std::vector<std::uint32_t>& shown)
{
    shown.clear();
    auto const& children = object.Children();
    auto shows = [&](std::uint32_t i) {
        SceneObject& child = *children[i];
        return child.ActiveInHierarchy() && !OutsideClipWhole(child, world * child.GetTransform().LocalMatrix(), clip);
    };
    SceneObject::DrawnBounds& cache = object.DrawnBoundsCache();
    UpdateRows(object, world, cache);
    int const axis = cache.rowsAxis;
    // Along the axis, the object's space maps to the screen by a scale and an offset alone.
    float const scale = axis == 0 ? world.a : world.d;
    bool const straight = world.b == 0 && world.c == 0 && scale != 0;
    if (axis < 0 || !straight) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (shows(static_cast<std::uint32_t>(i)))
                shown.push_back(static_cast<std::uint32_t>(i));
        return;
    }
    // The clip along the axis in the object's space, widened past the clip test's own margin so that the
    // rows found are all those the test could pass.
    float const offset = axis == 0 ? world.tx : world.ty;
    float const clipLo = axis == 0 ? clip.x : clip.y;
    float const clipHi = clipLo + (axis == 0 ? clip.width : clip.height);
    constexpr float kSLACK = 4;
    float lo = (clipLo - kSLACK - offset) / scale;
    float hi = (clipHi + kSLACK - offset) / scale;
    if (lo > hi)
        std::swap(lo, hi);
    float const spare = 1e-4f * std::max(std::abs(lo), std::abs(hi)) + 1e-3f;
    lo -= spare;
    hi += spare;
    auto const& rows = cache.rows;
    std::size_t first = 0;
    std::size_t last = 0;
    using Row = SceneObject::DrawnBounds::Row;
    if (cache.rowsRising) {
        first = static_cast<std::size_t>(std::partition_point(rows.begin(), rows.end(), [&](Row const& r) { return r.hi < lo; }) - rows.begin());
        last = static_cast<std::size_t>(std::partition_point(rows.begin(), rows.end(), [&](Row const& r) { return r.lo <= hi; }) - rows.begin());
    } else {
        first = static_cast<std::size_t>(std::partition_point(rows.begin(), rows.end(), [&](Row const& r) { return r.lo > hi; }) - rows.begin());
        last = static_cast<std::size_t>(std::partition_point(rows.begin(), rows.end(), [&](Row const& r) { return r.hi >= lo; }) - rows.begin());
    }
    auto loose = cache.looseRows.begin();
    for (std::size_t k = first; k < last; ++k) {
        std::uint32_t const i = rows[k].index;
        for (; loose != cache.looseRows.end() && *loose < i; ++loose)
            if (shows(*loose))
                shown.push_back(*loose);
        if (shows(i))
            shown.push_back(i);
    }
    for (; loose != cache.looseRows.end(); ++loose)
        if (shows(*loose))
            shown.push_back(*loose);
}

void Walk(SceneObject& object, WalkState state, std::vector<Batch>& batches)
{
    if (!object.ActiveInHierarchy())
        return;
    Transform& transform = object.GetTransform();
    Affine2 const world = state.parentWorld * transform.LocalMatrix();
    // A subtree whose drawing lies wholly outside the masks above it (the lines of a long list scrolled out
    // of view) is neither drawn nor hit: it is not walked at all.
    if (state.clip && OutsideClipWhole(object, world, *state.clip, state.knownBoundsOnly))
        return;

    bool hasGraphic = false;
    bool meshEffects = false;
    for (auto const& component : object.Components()) {
        Component* c = component.get();
        Kind const kind = KindOf(*c);
        if (kind == kOTHER)
            continue;
        if (kind == kGRAPHIC) {
            hasGraphic = true;
            continue;
        }
        if (kind == kEFFECT) {
            meshEffects = meshEffects || (c->Enabled() && !c->IsDestroyed());
            continue;
        }
        if (!c->Enabled() || c->IsDestroyPending())
            continue;
        if (kind == kCANVAS) {
            auto* canvas = static_cast<Canvas*>(c);
            if (state.batch < 0 && state.forRaycast)
                state.knownBoundsOnly = canvas->LayoutDue();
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
            entry.meshEffects = meshEffects;
            batches[static_cast<std::size_t>(state.batch)].entries.push_back(entry);
        }
    }

    state.parentWorld = world;
    auto const& children = object.Children();
    if (!state.clip || children.size() < kMANY_CHILDREN) {
        for (auto const& child : children)
            Walk(*child, state, batches);
        return;
    }
    // A long list under a mask (a chat's lines): which children may show is kept while nothing below, the
    // object's place and the clip moved, so a still frame walks only the children in view; a scrolled one
    // finds them by where the rows lie, without a test of every row.
    SceneObject::DrawnBounds& cache = object.DrawnBoundsCache();
    RectTransform const* rectTransform = object.GetRectTransform();
    Rect const rect = rectTransform ? rectTransform->GetRect() : Rect {};
    std::uint64_t const changes = object.ContentChanges();
    std::uint64_t const unscoped = StateChanges::UnscopedGeneration();
    bool const shownHolds = cache.shownChanges == changes && cache.shownUnscoped == unscoped && cache.shownRect == rect
        && SameMatrix(cache.shownWorld, world) && cache.shownClip == *state.clip;
    if (!shownHolds && state.knownBoundsOnly) {
        // Finding the rows in view would work out every row's bounds: each is tested by what is known of it.
        for (auto const& child : children)
            Walk(*child, state, batches);
        return;
    }
    if (!shownHolds) {
        FindShownChildren(object, world, *state.clip, cache.shownChildren);
        cache.shownChanges = changes;
        cache.shownUnscoped = unscoped;
        cache.shownRect = rect;
        cache.shownWorld = world;
        cache.shownClip = *state.clip;
    }
    for (std::uint32_t const i : cache.shownChildren)
        Walk(*children[i], state, batches);
}

}

bool CanvasTraversal::OutsideClip(Rect const& clip, Vec2 lo, Vec2 hi)
{
    constexpr float kMARGIN = 2;
    return hi.x < clip.x - kMARGIN || lo.x > clip.x + clip.width + kMARGIN || hi.y < clip.y - kMARGIN || lo.y > clip.y + clip.height + kMARGIN;
}

std::vector<CanvasEntry> CanvasTraversal::Collect(Scene& scene)
{
    return CollectWalk(scene, false);
}

std::vector<CanvasEntry> CanvasTraversal::CollectForRaycast(Scene& scene)
{
    return CollectWalk(scene, true);
}

std::vector<CanvasEntry> CanvasTraversal::CollectWalk(Scene& scene, bool forRaycast)
{
    std::vector<Batch> batches;
    WalkState start;
    start.forRaycast = forRaycast;
    for (SceneObject* root : scene.Roots())
        Walk(*root, start, batches);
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
