#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// A rectangle that fills its parent, trimmed to the 16:9 design area: on a screen taller than the design
// the height is cut, on a wider one the width, by the design units the screen has beyond 1920 x 1080.
class Frame : public Varnock::SBehaviour {
public:
    // The size taken off (dx, dy) on a screen of that many pixels.
    static engine::Vec2 TrimFor(engine::Vec2 screen);

    // Takes the trim off the rectangle's size delta (again at every call).
    virtual void UpdateFrame();
    // Makes the rectangle as big as its parent's, then trims it when that changed its size.
    virtual void UpdateAnchors();

    void DisposeObject() override { m_RectTransform.Reset(); }
    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_RectTransform", &Frame::m_RectTransform);
    }

private:
    engine::Ref<engine::RectTransform> m_RectTransform;
};
