#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

// Put on a button of the story menu: tells the menu when the pointer enters or leaves it.
class UIStoryMenuPopupHover : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>&)
    {
    }
};
