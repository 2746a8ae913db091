#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Scene;

// One graphic in the order the screen shows it, with what its ancestors decide about it.
struct CanvasEntry {
    Graphic* graphic { nullptr };
    Affine2 world;
    float alpha { 1 };
    std::optional<Rect> clip;  // screen rectangle from the masks above, if any
    bool raycastable { false };  // a raycast target under a raycaster, not shut off by a canvas group
    bool interactable { true };
    bool meshEffects { false }; // an enabled mesh effect on the graphic's object changes its geometry
};

// Walks the scene's canvases in drawing order: canvases by sorting order (a nested canvas draws with its
// parent unless it overrides the sorting), then hierarchy order inside a canvas. The same order decides
// drawing and which graphic a pointer hits (the last drawn on top), so the two never disagree. The entries
// point into the scene and are used within the frame that collected them.
class CanvasTraversal {
public:
    static std::vector<CanvasEntry> Collect(Scene& scene);
    // The entries a pointer test needs: Raycast and RaycastAll find in them what they find in Collect's.
    // In a canvas whose layout is still due this frame, nothing's bounds are worked out for the test (they
    // would change with the layout): a subtree is passed over by bounds already known, and otherwise
    // walked, so the list may also hold graphics outside their masks, which no raycast hits.
    static std::vector<CanvasEntry> CollectForRaycast(Scene& scene);

    // The topmost raycastable entry under a screen point; -1 when none.
    static int Raycast(std::vector<CanvasEntry> const& entries, Vec2 screenPoint);
    // Every raycastable entry under the point, topmost first.
    static std::vector<int> RaycastAll(std::vector<CanvasEntry> const& entries, Vec2 screenPoint);

    // Whether a screen box lies wholly outside a mask. The margin covers the mask's rounding out to whole
    // pixels.
    static bool OutsideClip(Rect const& clip, Vec2 lo, Vec2 hi);

private:
    static std::vector<CanvasEntry> CollectWalk(Scene& scene, bool forRaycast);
};

}
