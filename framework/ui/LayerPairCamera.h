#pragma once

#include "framework/ui/Camera.h"

#include "engine/core/Object.h"
#include "game/constants/FrameworkConstants.h"

namespace Varnock::URP {

// A canvas, by its tag, paired with the camera that draws the layers it culls to. Nothing pairs canvases
// with cameras yet: the game draws every canvas through its one 2-D camera.
struct LayerPairCamera {
    kTAG CullingCanvas { kTAG::UICanvas };
    engine::Ref<Varnock::Camera> Camera;
};

}
