/*
 * Registers the achievement list and its row class under the names the registry knows them by.
 */
#include "game/ui/achievement/AchievementComponents.h"

#include "game/ui/achievement/UIReward.h"
#include "game/ui/achievement/UIRewardSlot.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterAchievementComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIReward>("UIReward");
    registry.Register<UIRewardSlot>("UIRewardSlot");
}
