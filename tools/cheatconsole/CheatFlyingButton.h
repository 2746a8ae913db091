#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

namespace CheatConsole {

// The console's floating button: a tap opens the panel, a drag moves it, and wherever it is dropped it
// slides to the nearest screen edge. Its place is kept as a fraction of the canvas, so a new screen size
// (a rotated device) puts it back on the same edge at once.
class CheatFlyingButton : public engine::Component,
                          public engine::IPointerClickHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    void Awake() override;
    void Update() override;

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    // Snaps to the nearest edge: at once, from the kept fraction, or sliding from where the button stands.
    void UpdatePosition(bool immediately);
    // Where a button at this anchored position ends up on a canvas of this size, for a button of this half
    // size; positions are measured from the canvas centre.
    static engine::Vec2 SnapTarget(engine::Vec2 position, engine::Vec2 canvasSize, engine::Vec2 halfSize);

    bool IsPopupBeingDragged() const { return m_IsPopupBeingDragged; }
    bool IsMoving() const { return m_MoveToPosCoroutine.IsRunning(); }
    engine::Vec2 NormalizedPosition() const { return m_NormalizedPosition; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Canvas", &CheatFlyingButton::m_Canvas);
    }

private:
    engine::Vec2 CanvasSize() const;
    void TakeSizes();
    void StopMove();
    engine::Routine MoveToPos(engine::Vec2 target);

    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::RectTransform> m_ButtonRectTransform;
    engine::Vec2 m_CanvasSize {};
    engine::Vec2 m_HalfSize {};
    bool m_IsPopupBeingDragged { false };
    engine::Vec2 m_NormalizedPosition {};
    engine::RoutineHandle m_MoveToPosCoroutine;
};

}
