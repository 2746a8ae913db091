/*
 * Ties the toast and toast canvas types to the strings that templates name them by, so a renamed
 * string no longer matches those templates.
 */
#include "framework/toast/FrameworkToastComponents.h"

#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkToastComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIToast>("UIToast");
    registry.Register<UIToastCanvas>("UIToastCanvas");
}

}
