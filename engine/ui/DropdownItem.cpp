/*
 * Passes a click on a row to the owning drop-down, or closes it for a negative index.
 */
#include "engine/ui/DropdownItem.h"

#include "engine/ui/Dropdown.h"

namespace engine {

void DropdownItem::OnPointerClick(PointerEventData&)
{
    Dropdown* owner = m_Owner.Get();
    if (!owner)
        return;
    if (m_Index < 0)
        owner->Hide();
    else
        owner->OnItemChosen(m_Index);
}

}
