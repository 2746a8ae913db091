#pragma once

#include "engine/assets/ActionList.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Calls its click bindings when pressed and released over it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    ActionList& OnClick() { return m_OnClick; }
    void OnPointerClick(PointerEventData& data) override;
    // As a click would, from code or a binding.
    void Press();

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Selectable::Describe(type);
        type.Field("onClick", &Button::m_OnClick);
        type.Action("Press", &Button::Press);
    }

private:
    ActionList m_OnClick;
};

}
