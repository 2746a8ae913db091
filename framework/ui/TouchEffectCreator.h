#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <string>
#include <vector>

namespace Varnock {

// An effect that goes back to the pool of its own type when disposed (by an animation event of its
// template, say).
class UIBaseTouchEffect : public SBehaviour {
public:
    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }
};

class BaseTouchEffect : public SBehaviour {
public:
    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }
};

// The touches of a touch screen as this frame sees them: where each is and whether it ended in this frame.
// A desktop has none (the mouse is not a touch); tests set them.
struct TouchPoint {
    engine::Vec2 position;
    bool ended { false };
};

class TouchScreen {
public:
    static std::vector<TouchPoint> const& Touches();
    static void SetTouches(std::vector<TouchPoint> touches);
};

// Shows a pooled copy of its effect template at every touch that ends, on its canvas.
class TouchEffectCreator : public SBehaviour {
public:
    TouchEffectCreator();

    // Makes the pool of m_TouchEffectCount copies of the template.
    void Initialization();
    virtual void OnTouchForEditor();
    virtual void OnTouchForBuild();
    // Shows an effect at a local position of the canvas; without a pool it makes the pool and tries once
    // more, so a missing template gives no effect rather than an endless retry.
    virtual void CreateTouchEffect(engine::Vec2 position);

    void DisposeObject() override { }
    void Awake() override;
    void Update() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_EffectCanvas", &TouchEffectCreator::m_EffectCanvas);
        type.Field("m_TouchEffectPrefab", &TouchEffectCreator::m_TouchEffectPrefab);
        type.Field("m_TouchEffectCount", &TouchEffectCreator::m_TouchEffectCount);
    }

private:
    engine::Vec2 ToCanvas(engine::Vec2 screen) const;

    engine::Ref<engine::Canvas> m_EffectCanvas;
    // The path of the effect template (a UIBaseTouchEffect at its root).
    std::string m_TouchEffectPrefab;
    int m_TouchEffectCount { 12 };
    engine::Vec2 kSCREEN_TO_CANVASSPACE;
};

}
