/*
 * Sends pointer clicks and calls from code through the same interactability check.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&)
{
    Press();
}

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    m_OnClick.Invoke();
}

}
