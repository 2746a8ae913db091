/*
 * Passes pointer enter and exit to the UIStoryMenuPopup found through this object's parents as
 * OnButtonMouseHover(true) or (false), and does nothing when there is none.
 */
#include "game/ui/story/UIStoryMenuPopupHover.h"

#include "game/ui/story/UIStoryMenuPopup.h"

#include "engine/core/SceneObject.h"

void UIStoryMenuPopupHover::OnPointerEnter(engine::PointerEventData&)
{
    if (UIStoryMenuPopup* menu = GetSceneObject().GetComponentInParent<UIStoryMenuPopup>())
        menu->OnButtonMouseHover(true);
}

void UIStoryMenuPopupHover::OnPointerExit(engine::PointerEventData&)
{
    if (UIStoryMenuPopup* menu = GetSceneObject().GetComponentInParent<UIStoryMenuPopup>())
        menu->OnButtonMouseHover(false);
}
