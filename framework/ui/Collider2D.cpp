/*
 * Hit-tests a world point in the object's local space, so the test follows the object's own
 * transform.
 */
#include "framework/ui/Collider2D.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace Varnock {

bool Collider2D::OverlapPoint(engine::Vec2 world) const
{
    engine::Vec2 const local = GetTransform().InverseTransformPoint(world);
    // Both sides must be unset for the fallback; one positive side keeps the box test.
    if (m_Size.x <= 0 && m_Size.y <= 0) {
        engine::RectTransform const* rect = GetRectTransform();
        return rect && rect->GetRect().Contains(local);
    }
    return std::abs(local.x - m_Offset.x) <= m_Size.x / 2 && std::abs(local.y - m_Offset.y) <= m_Size.y / 2;
}

}
