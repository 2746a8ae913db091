#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

// Picks how its canvas scales for the device: by height on a screen relatively wider than the reference
// resolution, else by width, so the design area always fits on the screen.
class CanvasScalerHelper : public Varnock::SBehaviour {
public:
    static constexpr float kMATCH_WIDTH = 0;
    static constexpr float kMATCH_HEIGHT = 1;

    // The match for a screen and a reference resolution, both in pixels.
    static float MatchFor(engine::Vec2 screen, engine::Vec2 reference);

    void DisposeObject() override { }
    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_CanvasScaler", &CanvasScalerHelper::m_CanvasScaler);
    }

private:
    engine::Ref<engine::CanvasScaler> m_CanvasScaler;
};
