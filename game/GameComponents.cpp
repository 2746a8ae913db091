#include "game/GameComponents.h"

#include "game/generic/Initialization.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatReceptionMsgSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"
#include "game/ui/story/UIStoryChatSentMsgSlot.h"
#include "game/ui/story/UIStoryChatSystemMsgSlot.h"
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
    registry.Register<UIStoryChat>("UIStoryChat");
    registry.Register<UIStoryChatProfileSlot>("UIStoryChatProfileSlot");
    registry.Register<UIStoryChatSelectSlot>("UIStoryChatSelectSlot");
    registry.Register<UIStoryChatSystemMsgSlot>("UIStoryChatSystemMsgSlot");
    registry.Register<UIStoryChatSentMsgSlot>("UIStoryChatSentMsgSlot");
    registry.Register<UIStoryChatReceptionMsgSlot>("UIStoryChatReceptionMsgSlot");
    Varnock::RegisterFrameworkTweenComponents(registry);
    Varnock::RegisterFrameworkTextComponents(registry);
    Varnock::RegisterFrameworkPopupComponents(registry);
    Varnock::RegisterFrameworkToastComponents(registry);
}
