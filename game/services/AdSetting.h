#pragma once

#include <string>

// The advertising settings asset "AdSetting" of the app's resources: the mediation key, the placements of
// the banner, the interstitial and the rewarded video per platform, and the mediation network's app ids.
// Loaded on first use and kept; a missing or unreadable asset leaves every value empty. This platform
// answers with the Android values.
class AdSetting {
public:
    static constexpr char const* kASSET_NAME = "AdSetting";

    static AdSetting const& Instance();

    static std::string const& SdkKey() { return Instance().m_SdkKey; }
    static std::string const& BannerPlacement() { return Instance().m_AOSBannerPlacement; }
    static std::string const& InterstitialPlacement() { return Instance().m_AOSInterstitialPlacement; }
    static std::string const& RewardedVideoPlacement() { return Instance().m_AOSRewardedVideoPlacement; }
    static float InterstitialRevenue() { return Instance().m_InterstitialRevenue; }
    static float RewardedVideoRevenue() { return Instance().m_RewardedVideoRevenue; }
    static std::string const& AdmobAOSAppID() { return Instance().m_AdmobAOSAppID; }
    static std::string const& AdmobIOSAppID() { return Instance().m_AdmobIOSAppID; }

    template<typename F>
    static void Fields(F& field)
    {
        field("m_SdkKey", &AdSetting::m_SdkKey);
        field("m_AOSBannerPlacement", &AdSetting::m_AOSBannerPlacement);
        field("m_AOSInterstitialPlacement", &AdSetting::m_AOSInterstitialPlacement);
        field("m_AOSRewardedVideoPlacement", &AdSetting::m_AOSRewardedVideoPlacement);
        field("m_IOSBannerPlacement", &AdSetting::m_IOSBannerPlacement);
        field("m_IOSInterstitialPlacement", &AdSetting::m_IOSInterstitialPlacement);
        field("m_IOSRewardedVideoPlacement", &AdSetting::m_IOSRewardedVideoPlacement);
        field("m_AdmobAOSAppID", &AdSetting::m_AdmobAOSAppID);
        field("m_AdmobIOSAppID", &AdSetting::m_AdmobIOSAppID);
        field("m_RewardedVideoRevenue", &AdSetting::m_RewardedVideoRevenue);
        field("m_InterstitialRevenue", &AdSetting::m_InterstitialRevenue);
    }

private:
    std::string m_SdkKey;
    std::string m_AOSBannerPlacement;
    std::string m_AOSInterstitialPlacement;
    std::string m_AOSRewardedVideoPlacement;
    std::string m_IOSBannerPlacement;
    std::string m_IOSInterstitialPlacement;
    std::string m_IOSRewardedVideoPlacement;
    std::string m_AdmobAOSAppID;
    std::string m_AdmobIOSAppID;
    float m_RewardedVideoRevenue { 0 };
    float m_InterstitialRevenue { 0 };
};
