/*
 * Derives a favor change's direction and gauge step count, and tests a favor requirement.
 */
#include "game/data/table/RewardData.h"

#include "game/manager/TableManager.h"

bool RewardData::GetFavorType() const
{
    // The sign of QTY matters only for DEFAULT: -3 is then a decrease, but with UP it is not.
    return TYPE == kTYPE::DOWN || (TYPE == kTYPE::DEFAULT && QTY < 0);
}

int RewardData::GetFavorLevelCount() const
{
    bool const down = GetFavorType();
    switch (LEVEL) {
    case kLEVEL_DIRECTION::LEVEL1:
        return 5;
    case kLEVEL_DIRECTION::LEVEL3:
        return down ? 25 : 35;
    // LEVEL2 and DEFAULT share these counts.
    default:
        return down ? 15 : 20;
    }
}

bool RewardData::IsFavor() const
{
    return TableManager::Instance().GetProgress().GetRouteFavorOf(CHAR_CODE) >= QTY;
}
