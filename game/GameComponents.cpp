#include "game/GameComponents.h"

#include "game/generic/Initialization.h"

#include "framework/localization/FrameworkTextComponents.h"
#include "framework/popup/FrameworkPopupComponents.h"
#include "framework/toast/FrameworkToastComponents.h"
#include "framework/tween/FrameworkTweenComponents.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry)
{
    registry.Register<Initialization>("Initialization");
    Varnock::RegisterFrameworkTweenComponents(registry);
    Varnock::RegisterFrameworkTextComponents(registry);
    Varnock::RegisterFrameworkPopupComponents(registry);
    Varnock::RegisterFrameworkToastComponents(registry);
}
