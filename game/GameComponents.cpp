#include "game/GameComponents.h"

#include "game/generic/Initialization.h"
#include "game/ui/common/CommonWidgetComponents.h"
#include "game/ui/story/UIStoryVideo.h"
#include "game/ui/title/UITitle.h"

#include "framework/localization/FrameworkTextComponents.h"
#include "framework/popup/FrameworkPopupComponents.h"
#include "framework/toast/FrameworkToastComponents.h"
#include "framework/tween/FrameworkTweenComponents.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry)
{
    registry.Register<Initialization>("Initialization");
    registry.Register<UITitle>("UITitle");
    registry.Register<UIStoryVideo>("UIStoryVideo");
    RegisterCommonWidgetComponents(registry);
    Varnock::RegisterFrameworkTweenComponents(registry);
    Varnock::RegisterFrameworkTextComponents(registry);
    Varnock::RegisterFrameworkPopupComponents(registry);
    Varnock::RegisterFrameworkToastComponents(registry);
}
