/*
 * Binds the ranking classes to the names the registry knows them by; the slots are registered as
 * big and small, not as their shared base.
 */
#include "game/ui/ranking/RankingComponents.h"

#include "game/ui/ranking/UIRanking.h"
#include "game/ui/ranking/UIRankingCharBaseSlot.h"
#include "game/ui/ranking/UIRankingVotePopup.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterRankingComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIRanking>("UIRanking");
    registry.Register<UIRankingCharBigSlot>("UIRankingCharBigSlot");
    registry.Register<UIRankingCharSmallSlot>("UIRankingCharSmallSlot");
    registry.Register<UIRankingVotePopup>("UIRankingVotePopup");
}
