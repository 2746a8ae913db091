#pragma once

#include "game/data/user/SettingData.h"

namespace testing_support {

// Settings of a player who gave the consent on an earlier start and signed in with loginType.
inline SettingData ReturningPlayerSettings(SettingData::kLOGIN_TYPE loginType = SettingData::kLOGIN_TYPE::Guest)
{
    SettingData settings;
    settings.IS_CHECK_POLICY = true;
    settings.IS_AGE_RESTRICTED_USER = false;
    settings.IS_FIRST_CONNECTION = false;
    settings.LOGIN_TYPE = loginType;
    return settings;
}

}
