/*
 * Builds the addresses of the policy pages from a host and opens the Korean or the English one of
 * a pair by the player's language. Current feeds the deployment's promotion host to ForHost, and a
 * page the player touches goes through OpenLocalizedUrl, which checks the scheme and hands the
 * address to UtilManager. The do-not-sell page asks in a popup first.
 */
#include "game/services/PrivacyEventSO.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/sound/SoundEffects.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/util/UtilManager.h"
#include "game/constants/Constants.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/setting/UISettingPrivacyPopup.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {

bool IsWebAddress(std::string_view url)
{
    return url.starts_with("https://") || url.starts_with("http://");
}

}

std::optional<PrivacyEventSO> PrivacyEventSO::ForHost(std::string_view host)
{
    while (host.ends_with('/'))
        host.remove_suffix(1);
    // Without "://" find gives npos, and npos + 3 wraps to 2; min keeps the start inside the text
    // and IsWebAddress then refuses it.
    std::string_view const afterScheme = host.substr(std::min(host.size(), host.find("://") + 3));
    if (!IsWebAddress(host) || afterScheme.empty())
        return std::nullopt;
    std::string const base(host);
    PrivacyEventSO pages;
    pages.kPRIVACY_URL = base + std::string(kPRIVACY_PATH);
    pages.kPRIVACY_EN_URL = base + std::string(kPRIVACY_EN_PATH);
    pages.kCCPA_URL = base + std::string(kCCPA_PATH);
    pages.kCCPA_EN_URL = base + std::string(kCCPA_EN_PATH);
    pages.kTERMS_URL = base + std::string(kTERMS_PATH);
    pages.kTERMS_EN_URL = base + std::string(kTERMS_EN_PATH);
    return pages;
}

std::optional<PrivacyEventSO> PrivacyEventSO::Current()
{
    return ForHost(DeploymentSettings::Current().PROMOTION_URL);
}

bool PrivacyEventSO::IsKorean()
{
    return Varnock::LocalizationSettings::Instance().GetCurrentLanguage() == "Korean";
}

bool PrivacyEventSO::OpenLocalizedUrl(std::string const& krUrl, std::string const& enUrl)
{
    std::string const& url = IsKorean() ? krUrl : enUrl;
    if (!IsWebAddress(url)) {
        engine::Log::Warning("A page that is not an http or https address is not opened");
        return false;
    }
    return Varnock::UtilManager::Instance().OpenURL(url);
}

void PrivacyEventSO::OnTouchDoNotSell() const
{
    Varnock::PlayEffect(kSFX::GENERAL_BT);
    // Copied by value because the popup's confirm may run after this object is gone.
    std::string const korean = kCCPA_URL;
    std::string const english = kCCPA_EN_URL;
    UIInstanceManager::Instance().Create<UISettingPrivacyPopup>(
        [korean, english](UISettingPrivacyPopup* popup) { popup->UpdatePopup(kDO_NOT_SELL_DESC, [korean, english] { OpenLocalizedUrl(korean, english); }); },
        Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP);
}
