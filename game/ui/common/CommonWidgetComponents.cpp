/*
 * Enters the shared widget types in the component registry, each under a string equal to its class
 * name. The strings are plain literals, so renaming a class does not change the name it is
 * registered under.
 */
#include "game/ui/common/CommonWidgetComponents.h"

#include "game/ui/common/UIAchievementReward.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/common/UIParticleEffect.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/common/UIRewardPopup.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterCommonWidgetComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIRewardPopup>("UIRewardPopup");
    registry.Register<UIAchievementReward>("UIAchievementReward");
    registry.Register<UIParticleEffect>("UIParticleEffect");
    registry.Register<UINetworkProgress>("UINetworkProgress");
    registry.Register<UIPrivacyAgeAgreePopup>("UIPrivacyAgeAgreePopup");
}
