#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Varnock {

// The scene's 2-D camera: an orthographic view of the UI world (screen pixels, origin bottom-left, y up)
// shown in a viewport, a rectangle of the screen in fractions of it. The whole screen by default, so world
// and screen points are the same; a letterbox narrows the viewport and the mapping follows it.
class Camera : public engine::Component {
public:
    engine::Rect Rect() const { return m_Rect; }
    void SetRect(engine::Rect viewport) { m_Rect = viewport; }

    // The world point (depth 0) shown at a screen position.
    engine::Vec2 ScreenToWorldPoint(engine::Vec2 screen) const;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }

private:
    engine::Rect m_Rect { 0, 0, 1, 1 };
};

}
