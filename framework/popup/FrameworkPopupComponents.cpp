/*
 * Registers three popup components under their class names; templates refer to these exact
 * strings, so renaming one breaks the lookup.
 */
#include "framework/popup/FrameworkPopupComponents.h"

#include "framework/popup/UIPopupButton.h"
#include "framework/popup/UITitlePopup.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkPopupComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIPopup>("UIPopup");
    registry.Register<UITitlePopup>("UITitlePopup");
    registry.Register<UIPopupButton>("UIPopupButton");
}

}
