#pragma once

#include <functional>
#include <string>

// The advertising mediation client as AdManager uses it. Its ad events reach one handler, on the main
// thread; a null handler unhooks them.
class IAdSdk {
public:
    enum class kAD { Banner, Interstitial, RewardedVideo };
    enum class kAD_EVENT { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Dismissed, RewardReceived };
    enum class kBANNER_POSITION { BottomCenter };

    using EventHandler = std::function<void(kAD ad, kAD_EVENT event)>;

    virtual ~IAdSdk() = default;

    // Starts the client; onInitialized runs once it is ready.
    virtual void Initialize(std::string const& sdkKey, std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetEventHandler(EventHandler handler) = 0;

    // The banner is made with a black background.
    virtual void CreateBanner(std::string const& placement, kBANNER_POSITION position) = 0;
    virtual void HideBanner(std::string const& placement) = 0;
    virtual void LoadInterstitial(std::string const& placement) = 0;
    virtual bool IsInterstitialReady(std::string const& placement) const = 0;
    virtual void LoadRewardedAd(std::string const& placement) = 0;
    virtual bool IsRewardedAdReady(std::string const& placement) const = 0;
    virtual void ShowMediationDebugger() = 0;
};

// This build's mediation client: there is no advertising network, so it is ready at once and every load
// fails for want of an advertisement.
class LocalAdSdk : public IAdSdk {
public:
    void Initialize(std::string const& sdkKey, std::function<void()> onInitialized) override;
    bool IsInitialized() const override { return m_IsInitialized; }
    void SetEventHandler(EventHandler handler) override { m_Handler = std::move(handler); }

    void CreateBanner(std::string const&, kBANNER_POSITION) override { }
    void HideBanner(std::string const&) override { }
    void LoadInterstitial(std::string const& placement) override;
    bool IsInterstitialReady(std::string const&) const override { return false; }
    void LoadRewardedAd(std::string const& placement) override;
    bool IsRewardedAdReady(std::string const&) const override { return false; }
    void ShowMediationDebugger() override { }

private:
    void Fail(kAD ad);

    bool m_IsInitialized { false };
    EventHandler m_Handler;
};
