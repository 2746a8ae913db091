/*
 * Records the age and advertising consent in the setting data and passes the result to the
 * analytics client. PrivacyManager forwards to its strategy, and the strategy calls back into the
 * manager to write the settings. CheckPrivacyConsent therefore has to run before SetPrivacyConsent
 * for the client to get the newly recorded values.
 */
#include "game/services/PrivacyManager.h"

#include "game/manager/DataManager.h"
#include "game/network/BackendManager.h"

#include <algorithm>
#include <utility>

namespace Varnock {

void PrivacyAndroid::CheckPrivacyPolicy(std::function<void()> callback)
{
    PrivacyManager& privacy = PrivacyManager::Instance();
    privacy.ConfirmAgeConsent(true);
    privacy.SavePrivacyConsentData();
    if (callback)
        callback();
}

void PrivacyAndroid::SetPrivacyConsent()
{
    SettingData const& settings = DataManager::Instance().GetSettingData();
    // One false answer gives IS_PERSONAL_AD false and IS_DO_NOT_SELL true, and either is enough to
    // withhold consent.
    BackendManager::Instance().SetAnalyticsConsent(!settings.IS_DO_NOT_SELL && settings.IS_PERSONAL_AD);
}

}

void PrivacyManager::Initialization()
{
    m_PrivacyStrategy = std::make_unique<Varnock::PrivacyAndroid>();
}

void PrivacyManager::CheckPrivacyConsent(std::function<void()> callback)
{
    if (m_PrivacyStrategy)
        m_PrivacyStrategy->CheckPrivacyPolicy(std::move(callback));
}

void PrivacyManager::SetPrivacyConsent()
{
    if (m_PrivacyStrategy)
        m_PrivacyStrategy->SetPrivacyConsent();
}

void PrivacyManager::ConfirmAgeConsent(bool isConfirmAgeConsent)
{
    DataManager& data = DataManager::Instance();
    // Works on a copy and stores it whole, so the other settings keep their values.
    SettingData settings = data.GetSettingData();
    settings.IS_AGE_RESTRICTED_USER = !isConfirmAgeConsent;
    data.SetSettingData(settings);
}

void PrivacyManager::SavePrivacyConsentData()
{
    DataManager& data = DataManager::Instance();
    SettingData settings = data.GetSettingData();
    // True for an empty list as well; a single false answer makes it false.
    settings.IS_PERSONAL_AD = std::ranges::all_of(m_ListOfIsPersonalAd, [](bool answer) { return answer; });
    settings.IS_DO_NOT_SELL = !settings.IS_PERSONAL_AD;
    data.SetSettingData(settings);
}

void PrivacyManager::DisposeObject()
{
    m_PrivacyStrategy.reset();
    SingletonGameObject::DisposeObject();
}
