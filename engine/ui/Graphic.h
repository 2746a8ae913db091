#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Something drawn on a canvas: a colour (with alpha) and whether pointer events can hit it.
class Graphic : public Component {
public:
    engine::Color Color() const { return m_Color; }
    void SetColor(engine::Color color) { m_Color = color; }
    float Alpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { m_RaycastTarget = value; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("color", &Graphic::m_Color);
        type.Field("raycastTarget", &Graphic::m_RaycastTarget);
    }

protected:
    engine::Color m_Color {};
    bool m_RaycastTarget { true };
};

}
