#pragma once

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;

// A scrolling view of a content rectangle inside a viewport. Normalised positions run from 0 (left,
// bottom) to 1 (right, top). Dragging moves the content with the finger; on release it keeps its speed and
// slows down (inertia), and content pulled past an edge springs back (elastic) or stops there (clamped).
// The wheel scrolls too.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class kMOVEMENT_TYPE { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }

    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = Ref<RectTransform>(content); }
    // The viewport's rectangle bounds what is shown; without one, the scroll view's own.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport = Ref<RectTransform>(viewport); }
    bool Horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool value) { m_Horizontal = value; }
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool value) { m_Vertical = value; }
    kMOVEMENT_TYPE MovementType() const { return m_MovementType; }
    void SetMovementType(kMOVEMENT_TYPE type) { m_MovementType = type; }
    bool Inertia() const { return m_Inertia; }
    void SetInertia(bool value) { m_Inertia = value; }
    Vec2 Velocity() const { return m_Velocity; }
    void SetVelocity(Vec2 velocity) { m_Velocity = velocity; }
    void StopMovement() { m_Velocity = {}; }
    bool IsDragging() const { return m_Dragging; }

    Event<void(Vec2)>& OnValueChanged() { return m_ValueChanged; }
    ActionList& OnValueChangedBindings() { return m_OnValueChanged; }

    void LateUpdate() override;
    // Right after layout, so that it moves content of this frame's size.
    int ExecutionOrder() const override { return Canvas::kLAYOUT_EXECUTION_ORDER + 1; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("content", &ScrollRect::m_Content);
        type.Field("viewport", &ScrollRect::m_Viewport);
        type.Field("horizontal", &ScrollRect::m_Horizontal);
        type.Field("vertical", &ScrollRect::m_Vertical);
        type.Field("movementType", &ScrollRect::m_MovementType);
        type.Field("elasticity", &ScrollRect::m_Elasticity);
        type.Field("inertia", &ScrollRect::m_Inertia);
        type.Field("decelerationRate", &ScrollRect::m_DecelerationRate);
        type.Field("scrollSensitivity", &ScrollRect::m_ScrollSensitivity);
        type.Field("onValueChanged", &ScrollRect::m_OnValueChanged);
    }

protected:
    struct Bounds {
        Vec2 min;
        Vec2 max;
        Vec2 Size() const { return max - min; }
    };

    void SetNormalizedAxis(int axis, float value);
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to sit inside the view again (zero when it does).
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 anchoredPosition);
    Vec2 ContentPosition() const;
    Vec2 ScreenToView(Vec2 screenPoint) const;
    void NotifyIfMoved();

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal { false };
    bool m_Vertical { true };
    kMOVEMENT_TYPE m_MovementType { kMOVEMENT_TYPE::Elastic };
    float m_Elasticity { 0.1f };
    bool m_Inertia { true };
    float m_DecelerationRate { 0.135f };
    float m_ScrollSensitivity { 1 };
    ActionList m_OnValueChanged;
    Event<void(Vec2)> m_ValueChanged;

    Vec2 m_Velocity {};
    bool m_Dragging { false };
    Vec2 m_PointerStart {};
    Vec2 m_ContentStart {};
    Vec2 m_PreviousPosition {};
    Vec2 m_LastNotified { -1e9f, -1e9f };
    Vec2 m_SpringSpeed {};
};

constexpr auto EnumNameTable(ScrollRect::kMOVEMENT_TYPE)
{
    using E = ScrollRect::kMOVEMENT_TYPE;
    return std::to_array<EnumEntry<E>>({ { E::Unrestricted, "Unrestricted" }, { E::Elastic, "Elastic" }, { E::Clamped, "Clamped" } });
}

}
