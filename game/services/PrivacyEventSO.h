#pragma once

#include <optional>
#include <string>
#include <string_view>

// The privacy, terms and do-not-sell pages, in Korean or in English after the player's language, and the
// do-not-sell question. The pages lie on the deployment's promotion host under fixed paths.
class PrivacyEventSO {
public:
    static constexpr std::string_view kPRIVACY_PATH = "/other/privacy.php";
    static constexpr std::string_view kPRIVACY_EN_PATH = "/other/privacy_eng.php";
    static constexpr std::string_view kCCPA_PATH = "/other/ccpa.php";
    static constexpr std::string_view kCCPA_EN_PATH = "/other/ccpa_eng.php";
    static constexpr std::string_view kTERMS_PATH = "/other/terms.php";
    static constexpr std::string_view kTERMS_EN_PATH = "/other/terms_eng.php";
    static constexpr int kDO_NOT_SELL_DESC = 5287;

    std::string kPRIVACY_URL;
    std::string kPRIVACY_EN_URL;
    std::string kCCPA_URL;
    std::string kCCPA_EN_URL;
    std::string kTERMS_URL;
    std::string kTERMS_EN_URL;

    // The pages on a host ("https://pages.example"); nothing when the host is not an http or https address.
    static std::optional<PrivacyEventSO> ForHost(std::string_view host);
    // The pages of this run's deployment, if it names a promotion host.
    static std::optional<PrivacyEventSO> Current();

    static bool IsKorean();
    // Opens krUrl when the player's language is Korean, else enUrl; only http and https addresses are
    // opened. False when the page could not be handed to a browser.
    static bool OpenLocalizedUrl(std::string const& krUrl, std::string const& enUrl);

    bool OnTouchPrivacy() const { return OpenLocalizedUrl(kPRIVACY_URL, kPRIVACY_EN_URL); }
    bool OnTouchTerms() const { return OpenLocalizedUrl(kTERMS_URL, kTERMS_EN_URL); }
    // Plays the button sound and asks first; only the question's confirm opens the page, and the question
    // stays open after it.
    void OnTouchDoNotSell() const;
};
