#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"

// Locks a scroll view to the axis a drag starts along: a drag that begins more sideways than upward
// scrolls only sideways until it ends, and the other way round. It sits before the scroll view on the
// same object, so that each drag step reaches it first (every handler of the object hears the event).
class CustomScrollView : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    void Start() override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override { (void)data; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }

private:
    void LockAxis();

    engine::Ref<engine::ScrollRect> m_ScrollView;
    bool isHorizontalDrag { false };
};
