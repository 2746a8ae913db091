#pragma once

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

// Passes the pointer entering (true) and leaving (false) its object to the operations bound in the
// template, as the map's progress bar and reward points want it.
class UIPointerHover : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

    engine::ActionList& OnPointer() { return m_OnPointer; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("onPointer", &UIPointerHover::m_OnPointer);
    }

private:
    engine::ActionList m_OnPointer;
};
