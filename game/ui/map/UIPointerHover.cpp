/*
 * Turns the pointer callbacks into a single Bool argument for the bound actions; the event data
 * itself is not used.
 */
#include "game/ui/map/UIPointerHover.h"

namespace {

engine::ActionArgument Flag(bool value)
{
    return { engine::ActionArgument::kKIND::Bool, value ? 1 : 0, value };
}

}

void UIPointerHover::OnPointerEnter(engine::PointerEventData& data)
{
    (void)data;
    m_OnPointer.Invoke(Flag(true));
}

void UIPointerHover::OnPointerExit(engine::PointerEventData& data)
{
    (void)data;
    m_OnPointer.Invoke(Flag(false));
}
