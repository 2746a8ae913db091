/*
 * Starts the mediation client, keeps an interstitial and a rewarded video loading, and answers
 * show requests without touching the client. Control runs from Initialization through the client's
 * ready callback to OnInitialized, which hooks OnAdEvent and starts the first loads. An ad that
 * fails or ends goes through OnInterstitialOver or OnRewardedOver to a delayed reload, so loading
 * goes on in a loop. The settings and the OnConnect listeners live in the current Runtime's
 * Locals, not in the manager.
 */
#include "game/services/AdManager.h"

#include "game/services/AdSetting.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/JsonRecord.h"

#include <utility>

namespace {

using kAD = IAdSdk::kAD;
using kAD_EVENT = IAdSdk::kAD_EVENT;

struct AdEvents {
    AdManager::OnConnectHandler onConnect;
};

struct AdSettingHolder {
    std::optional<AdSetting> setting;
};

}

// ---- settings ----

AdSetting const& AdSetting::Instance()
{
    auto& holder = engine::Runtime::Current().Locals().Get<AdSettingHolder>();
    if (!holder.setting) {
        // The record is filled in place and kept even after a failure, so the asset is read and
        // the warning logged only once for each Locals store.
        holder.setting.emplace();
        auto const asset = engine::Runtime::Current().GetResources().LoadJson(kASSET_NAME);
        if (!asset || !asset->is_object() || !engine::FromJson(*asset, *holder.setting)) {
            engine::Log::Warning("The advertising settings '", kASSET_NAME, "' are missing or unreadable");
            // A read that fails partway may have filled some fields; a fresh record puts all of
            // them back to their defaults.
            holder.setting.emplace();
        }
    }
    return *holder.setting;
}

// ---- the stand-in mediation client ----

void LocalAdSdk::Initialize(std::string const&, std::function<void()> onInitialized)
{
    // Set before the callback, so code run from it already finds the client initialized.
    m_IsInitialized = true;
    if (onInitialized)
        onInitialized();
}

void LocalAdSdk::LoadInterstitial(std::string const&)
{
    Fail(kAD::Interstitial);
}

void LocalAdSdk::LoadRewardedAd(std::string const&)
{
    Fail(kAD::RewardedVideo);
}

// Reports the failure inside the load call itself, so the handler runs before LoadInterstitial or
// LoadRewardedAd returns. With no handler set the failure is lost and no reload follows.
void LocalAdSdk::Fail(kAD ad)
{
    if (m_Handler)
        m_Handler(ad, kAD_EVENT::LoadFailed);
}

// ---- AdManager ----

AdManager::OnConnectHandler& AdManager::OnConnect()
{
    return engine::Runtime::Current().Locals().Get<AdEvents>().onConnect;
}

// A null client is ignored, which keeps m_Sdk non-null; the other methods use it unchecked. The
// old client is unhooked before it is destroyed, and the new one counts as unhooked until
// OnInitialized runs.
void AdManager::SetSdk(std::unique_ptr<IAdSdk> sdk)
{
    if (!sdk)
        return;
    if (m_Sdk)
        m_Sdk->SetEventHandler(nullptr);
    m_Sdk = std::move(sdk);
    m_IsHooked = false;
}

void AdManager::Initialization()
{
    if (!m_AdViewConfiguration)
        m_AdViewConfiguration = IAdSdk::kBANNER_POSITION::BottomCenter;
    // The client may call back much later, so the callback goes through a Ref and does nothing
    // when that no longer yields a manager.
    engine::Ref<AdManager> self(this);
    m_Sdk->Initialize(AdSetting::SdkKey(), [self] {
        if (AdManager* manager = self.Get())
            manager->OnInitialized();
    });
}

void AdManager::OnInitialized()
{
    engine::Ref<AdManager> self(this);
    // Hooked before the loads below: LocalAdSdk fails a load at once, and without a handler that
    // failure would start no reload.
    m_Sdk->SetEventHandler([self](kAD ad, kAD_EVENT event) {
        if (AdManager* manager = self.Get())
            manager->OnAdEvent(ad, event);
    });
    m_IsHooked = true;
    std::string const& banner = AdSetting::BannerPlacement();
    // DisposeObject empties the position, so a client that gets ready after that makes no banner.
    if (!banner.empty() && m_AdViewConfiguration)
        m_Sdk->CreateBanner(banner, *m_AdViewConfiguration);
    if (!m_Sdk->IsInterstitialReady(AdSetting::InterstitialPlacement()))
        m_Sdk->LoadInterstitial(AdSetting::InterstitialPlacement());
    if (!m_Sdk->IsRewardedAdReady(AdSetting::RewardedVideoPlacement()))
        m_Sdk->LoadRewardedAd(AdSetting::RewardedVideoPlacement());
}

void AdManager::OnAdEvent(kAD ad, kAD_EVENT event)
{
    switch (ad) {
    case kAD::Banner:
        // The flag starts false, so a banner is hidden as soon as it has loaded.
        if (event == kAD_EVENT::Loaded && !m_IsShowBanner)
            m_Sdk->HideBanner(AdSetting::BannerPlacement());
        break;
    case kAD::Interstitial:
        switch (event) {
        case kAD_EVENT::Loaded:
            // Shown only for a pending request, and this game never leaves one.
            break;
        case kAD_EVENT::LoadFailed:
        case kAD_EVENT::DisplayFailed:
        case kAD_EVENT::Dismissed:
            OnInterstitialOver();
            break;
        default:
            break;
        }
        break;
    case kAD::RewardedVideo:
        switch (event) {
        case kAD_EVENT::LoadFailed:
            OnRewardedOver(kSTATE::Failed);
            break;
        case kAD_EVENT::DisplayFailed:
            OnRewardedOver(kSTATE::FailedToDisplay);
            break;
        // A dismissal after a reward also arrives here, but OnRewardedOver has by then emptied the
        // callback, so Cancel cannot overwrite Rewarded.
        case kAD_EVENT::Dismissed:
            OnRewardedOver(kSTATE::Cancel);
            break;
        case kAD_EVENT::RewardReceived:
            OnRewardedOver(kSTATE::Rewarded);
            break;
        default:
            break;
        }
        break;
    }
}

void AdManager::OnInterstitialOver()
{
    ExecuteConnectedDBCallback(false);
    // The member is emptied before the call, so a callback runs at most once and may store a new
    // one while it runs.
    if (auto callback = std::exchange(m_InterstitialCloseCallback, nullptr))
        callback();
    LoadInterstitialLater();
}

void AdManager::OnRewardedOver(kSTATE state)
{
    ExecuteConnectedDBCallback(false);
    if (auto callback = std::exchange(m_RewardedVideoCallback, nullptr))
        callback(state);
    LoadRewardedLater();
}

void AdManager::LoadInterstitialLater()
{
    // One reload waits at a time, however many events asked for it.
    if (!m_InterstitialReload.IsRunning())
        m_InterstitialReload = StartRoutine(LoadLater(kAD::Interstitial));
}

void AdManager::LoadRewardedLater()
{
    // A reward and a dismissal within the 1.0 second wait both come here, yet only the first
    // starts a routine.
    if (!m_RewardedReload.IsRunning())
        m_RewardedReload = StartRoutine(LoadLater(kAD::RewardedVideo));
}

// Waits, then loads one ad of the given kind. With LocalAdSdk the load fails inside the call and
// passes through OnAdEvent back to LoadInterstitialLater or LoadRewardedLater, which stores a new
// routine's handle before this one ends. Clearing the handle after the load would lose that new
// one.
engine::Routine AdManager::LoadLater(kAD ad)
{
    co_await engine::WaitSeconds { kRELOAD_DELAY_SEC };
    // The load may fail at once and ask for the next reload, which must not find this one still running.
    if (ad == kAD::Interstitial) {
        m_InterstitialReload = {};
        m_Sdk->LoadInterstitial(AdSetting::InterstitialPlacement());
    } else {
        m_RewardedReload = {};
        m_Sdk->LoadRewardedAd(AdSetting::RewardedVideoPlacement());
    }
}

// The callback is not stored, so later load failures cannot call it a second time.
void AdManager::ShowInterstitial(std::function<void()> callback)
{
    if (m_RequestObserver)
        m_RequestObserver(kREQUEST::Interstitial);
    if (callback)
        callback();
}

void AdManager::ShowRewardedVideo(std::function<void(kSTATE)> callback)
{
    if (m_RequestObserver)
        m_RequestObserver(kREQUEST::RewardedVideo);
    // IsNotRewardState is false for FreeRewarded, so callers that test with it grant the reward.
    if (callback)
        callback(kSTATE::FreeRewarded);
}

void AdManager::HideBanner()
{
    if (!m_Sdk->IsInitialized() || AdSetting::BannerPlacement().empty())
        return;
    m_IsShowBanner = false;
    m_Sdk->HideBanner(AdSetting::BannerPlacement());
}

bool AdManager::IsReadyInterstitialAd() const
{
    return m_Sdk->IsInitialized() && m_Sdk->IsInterstitialReady(AdSetting::InterstitialPlacement());
}

void AdManager::ShowDebugger()
{
    if (m_Sdk->IsInitialized())
        m_Sdk->ShowMediationDebugger();
}

void AdManager::ExecuteConnectedDBCallback(bool connected)
{
    OnConnectHandler& onConnect = OnConnect();
    if (!onConnect.Empty())
        onConnect.Raise(connected);
}

void AdManager::DisposeObject()
{
    // Drops every listener in the current Runtime's list, whoever added it.
    OnConnect().Clear();
    // Needs the client, so it comes before the unhooking and the base class's disposal.
    HideBanner();
    m_AdViewConfiguration.reset();
    if (m_IsHooked) {
        m_Sdk->SetEventHandler(nullptr);
        m_IsHooked = false;
    }
    SingletonGameObject::DisposeObject();
}
