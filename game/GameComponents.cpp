#include "game/GameComponents.h"

#include "game/generic/Initialization.h"

#include "framework/tween/FrameworkTweenComponents.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry)
{
    registry.Register<Initialization>("Initialization");
    Varnock::RegisterFrameworkTweenComponents(registry);
}
