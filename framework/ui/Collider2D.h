#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Varnock {

// A rectangle on a scene object that the touch test can hit: m_Size about m_Offset in the object's own
// space, or, with no size, the object's rectangle when it has one.
class Collider2D : public engine::Component {
public:
    // Whether a world point lies inside.
    bool OverlapPoint(engine::Vec2 world) const;

    void SetSize(engine::Vec2 size) { m_Size = size; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Offset", &Collider2D::m_Offset);
        type.Field("m_Size", &Collider2D::m_Size);
    }

private:
    engine::Vec2 m_Offset {};
    engine::Vec2 m_Size {};
};

}
