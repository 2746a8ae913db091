#pragma once

#include "engine/core/Math.h"

namespace engine {

class RectTransform;
class SceneObject;

// Runs layout groups and size fitters. Sizes flow up (a fitter asks its content), places flow down (a group
// places its children, then each child lays out its own). Root canvases run it over their tree every frame
// before drawing; screens that need the result at once (to scroll to an item they just added) call
// ForceRebuildLayoutImmediate.
class LayoutRebuilder {
public:
    static void RebuildTree(SceneObject& root);
    static void ForceRebuildLayoutImmediate(RectTransform& rect);

    // What an object's content asks for: its layout group's preferred size, else the largest of its
    // graphics', overridden by a layout element.
    static Vec2 PreferredSize(SceneObject& object);
};

}
