#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Dropdown;

// One row of an open drop-down's list, or (with no index) the screen-wide catcher behind the list that
// closes it when the player presses anywhere else.
class DropdownItem : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    void Bind(Dropdown& owner, int index)
    {
        m_Owner = Ref<Dropdown>(&owner);
        m_Index = index;
    }
    int Index() const { return m_Index; }

    // Takes the press itself, so that the drop-down the list hangs from does not.
    void OnPointerDown(PointerEventData&) override { }
    void OnPointerClick(PointerEventData& data) override;

private:
    Ref<Dropdown> m_Owner;
    int m_Index { -1 };
};

}
