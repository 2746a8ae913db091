#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/services/IAdSdk.h"

#include "engine/core/Event.h"
#include "engine/task/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Advertising: the mediation client is started and kept loading, but this game shows no advertisement.
// An interstitial request calls back at once and a rewarded request answers at once as rewarded.
class AdManager : public Varnock::SingletonGameObject<AdManager> {
public:
    enum class kSTATE { None = 0, NotInit = 1, Failed = 2, FailedToDisplay = 3, Rewarded = 4, FreeRewarded = 5, Cancel = 6 };
    // The two kinds of request, as an observer sees them.
    enum class kREQUEST { Interstitial, RewardedVideo };

    using OnConnectHandler = engine::Event<void(bool)>;
    // Sees every show request before it is answered (tests and diagnostics).
    using RequestObserver = std::function<void(kREQUEST request)>;

    // Impression events; the game sends neither (InAppEventTracking does nothing).
    static constexpr char const* kIS_EVENT_NAME = "IS_Impression";
    static constexpr char const* kRV_EVENT_NAME = "RV_Impression";
    // How long after a failed or finished advertisement the next one is loaded.
    static constexpr float kRELOAD_DELAY_SEC = 1.0f;

    static OnConnectHandler& OnConnect();

    // Starts the mediation client; once it is ready, its ad events are hooked, the banner is made (hidden)
    // and one interstitial and one rewarded video are loaded.
    void Initialization();
    void DisposeObject() override;

    // Calls the callback, when there is one, before returning: nothing is shown.
    void ShowInterstitial(std::function<void()> callback);
    // Answers FreeRewarded at once: nothing is shown.
    void ShowRewardedVideo(std::function<void(kSTATE)> callback);
    static bool IsNotRewardState(kSTATE state) { return state != kSTATE::Rewarded && state != kSTATE::FreeRewarded; }

    void HideBanner();
    bool IsReadyInterstitialAd() const;
    void ShowDebugger();
    void InAppEventTracking(std::string const&, float) { }
    void ExecuteConnectedDBCallback(bool connected);

    // Replaces the mediation client before Initialization (tests).
    void SetSdk(std::unique_ptr<IAdSdk> sdk);
    void SetRequestObserver(RequestObserver observer) { m_RequestObserver = std::move(observer); }

private:
    void OnInitialized();
    void OnAdEvent(IAdSdk::kAD ad, IAdSdk::kAD_EVENT event);
    // Ends the pending request of that kind (there never is one here) and loads the next one later.
    void OnInterstitialOver();
    void OnRewardedOver(kSTATE state);
    void LoadInterstitialLater();
    void LoadRewardedLater();
    engine::Routine LoadLater(IAdSdk::kAD ad);

    std::function<void(kSTATE)> m_RewardedVideoCallback;
    std::function<void()> m_InterstitialCloseCallback;
    bool m_IsShowBanner { false };
    std::optional<IAdSdk::kBANNER_POSITION> m_AdViewConfiguration;
    bool m_IsHooked { false };
    engine::RoutineHandle m_InterstitialReload;
    engine::RoutineHandle m_RewardedReload;
    std::unique_ptr<IAdSdk> m_Sdk { std::make_unique<LocalAdSdk>() };
    RequestObserver m_RequestObserver;
};
