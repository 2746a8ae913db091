#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;

// A scrolling view of a content rectangle inside a viewport. Normalised positions run from 0 (left,
// bottom) to 1 (right, top).
class ScrollRect : public Component {
public:
    Vec2 NormalizedPosition() const { return m_NormalizedPosition; }
    void SetNormalizedPosition(Vec2 position) { m_NormalizedPosition = position; }
    float HorizontalNormalizedPosition() const { return m_NormalizedPosition.x; }
    void SetHorizontalNormalizedPosition(float value) { m_NormalizedPosition.x = value; }
    float VerticalNormalizedPosition() const { return m_NormalizedPosition.y; }
    void SetVerticalNormalizedPosition(float value) { m_NormalizedPosition.y = value; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("horizontal", &ScrollRect::m_Horizontal);
        type.Field("vertical", &ScrollRect::m_Vertical);
    }

protected:
    Vec2 m_NormalizedPosition { 0, 1 };
    bool m_Horizontal { false };
    bool m_Vertical { true };
};

}
