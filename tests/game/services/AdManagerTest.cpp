/*
 * Checks that AdManager answers requests for advertisements at once, spaces its reloads a second
 * apart and lets go of its client when disposed. FakeAdSdk stands in for the mediation client: the
 * manager asks it to load, it reports the outcome through the event handler within the same call,
 * and the manager plans the next load over the frames that follow. A test makes the runtime, hands
 * the fake over with SetSdk and only then calls Initialization, which sets the handler and starts
 * the first loads. Counts are read from a Record shared with the fake.
 */
#include "tests/support/TestRuntime.h"

#include "game/services/AdManager.h"
#include "game/services/AdSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kAD = IAdSdk::kAD;
using kAD_EVENT = IAdSdk::kAD_EVENT;
using kSTATE = AdManager::kSTATE;

// A mediation client that counts what it is asked; its loads fail or succeed as the test says. Its record
// outlives it, so a test can look after the manager has gone.
class FakeAdSdk : public IAdSdk {
public:
    struct Record {
        // Loads fail unless a test says otherwise, which keeps the manager in its cycle of
        // reloads.
        bool loadsFail { true };
        int interstitialLoads { 0 };
        int rewardedLoads { 0 };
        std::vector<std::string> banners;
        int bannerHides { 0 };
        bool hooked { false };
        EventHandler handler;
    };

    explicit FakeAdSdk(std::shared_ptr<Record> record) : m_Record(std::move(record)) { }

    void Initialize(std::string const&, std::function<void()> onInitialized) override
    {
        // Set before the callback, so that code run from it already sees the client as
        // initialised.
        m_IsInitialized = true;
        onInitialized();
    }
    bool IsInitialized() const override { return m_IsInitialized; }
    void SetEventHandler(EventHandler handler) override
    {
        // An empty handler is how the client is unhooked, and the flag keeps that visible after
        // the fake has gone.
        m_Record->hooked = handler != nullptr;
        m_Record->handler = std::move(handler);
    }
    void CreateBanner(std::string const& placement, kBANNER_POSITION) override { m_Record->banners.push_back(placement); }
    void HideBanner(std::string const&) override { ++m_Record->bannerHides; }
    void LoadInterstitial(std::string const&) override
    {
        ++m_Record->interstitialLoads;
        // The answer comes before this call returns, so the manager's handler runs while the
        // manager is still inside its own load request.
        Answer(kAD::Interstitial);
    }
    // Never ready, even after a load that succeeded.
    bool IsInterstitialReady(std::string const&) const override { return false; }
    void LoadRewardedAd(std::string const&) override
    {
        ++m_Record->rewardedLoads;
        Answer(kAD::RewardedVideo);
    }
    bool IsRewardedAdReady(std::string const&) const override { return false; }
    void ShowMediationDebugger() override { }

private:
    void Answer(kAD ad)
    {
        // Calling an empty std::function throws, so without a handler the load is only counted.
        if (m_Record->handler)
            m_Record->handler(ad, m_Record->loadsFail ? kAD_EVENT::LoadFailed : kAD_EVENT::Loaded);
    }

    std::shared_ptr<Record> m_Record;
    bool m_IsInitialized { false };
};

TEST(AdManager, RequestsAreAnsweredAtOnceWithoutAnAdvertisement)
{
    testing_support::TestRuntime rt;
    AdManager& ads = AdManager::Instance();
    ads.Initialization();
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1) << "before the call returns";
    // An empty callback is allowed here and in the rewarded request below.
    ads.ShowInterstitial(nullptr);
    std::vector<kSTATE> answers;
    ads.ShowRewardedVideo([&](kSTATE state) { answers.push_back(state); });
    ads.ShowRewardedVideo(nullptr);
    // With no advertisement to show, the player still gets the reward, marked FreeRewarded and not
    // Rewarded.
    EXPECT_EQ(answers, (std::vector<kSTATE> { kSTATE::FreeRewarded }));
    // A few frames on, a callback that was also queued for later would show up in the counts.
    rt.Step(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(answers.size(), 1u) << "each callback once";

    struct Case {
        kSTATE state;
        bool notReward;
    };
    for (Case const c : { Case { kSTATE::None, true }, Case { kSTATE::NotInit, true }, Case { kSTATE::Failed, true }, Case { kSTATE::FailedToDisplay, true },
             Case { kSTATE::Rewarded, false }, Case { kSTATE::FreeRewarded, false }, Case { kSTATE::Cancel, true } })
        EXPECT_EQ(AdManager::IsNotRewardState(c.state), c.notReward) << static_cast<int>(c.state);
}

TEST(AdManager, AFailedLoadIsTriedAgainEverySecondAndALoadedOneWaits)
{
    struct Case {
        char const* name;
        bool loadsFail;
        int loadsAfterFiveSeconds;
        int disconnects;
    };
    // Failing: one load at the start and five reloads make 6 of each kind, and 6 interstitial plus
    // 6 rewarded failures make 12 disconnects. Succeeding: the first load is enough and nothing is
    // reported.
    for (Case const c : { Case { "failing loads", true, 6, 12 }, Case { "loaded advertisements", false, 1, 0 } }) {
        SCOPED_TRACE(c.name);
        testing_support::TestRuntime rt;
        auto record = std::make_shared<FakeAdSdk::Record>();
        record->loadsFail = c.loadsFail;
        AdManager& ads = AdManager::Instance();
        // Handed over before Initialization, as that is where the handler is set and the first
        // loads are asked for.
        ads.SetSdk(std::make_unique<FakeAdSdk>(record));
        int disconnects = 0;
        AdManager::OnConnect().Add([&](bool connected) { disconnects += connected ? 0 : 1; });
        ads.Initialization();
        EXPECT_TRUE(record->hooked);
        EXPECT_EQ(record->banners, (std::vector<std::string> { AdSetting::BannerPlacement() })) << "the banner is made once";
        EXPECT_EQ(record->interstitialLoads, 1);
        EXPECT_EQ(record->rewardedLoads, 1);
        // The fake reports nothing for banners itself, so the test plays the client's part and
        // calls the handler.
        record->handler(kAD::Banner, kAD_EVENT::Loaded);
        EXPECT_EQ(record->bannerHides, 1) << "a loaded banner is hidden again";

        rt.Step(59);
        EXPECT_EQ(record->interstitialLoads, 1) << "not before a second has passed";
        // 59 frames are just under a second and 62 just over it, so the first reload must fall in
        // these three.
        rt.Step(3);
        EXPECT_EQ(record->interstitialLoads, c.loadsFail ? 2 : 1);
        // Five seconds and a few frames: five reloads, one a second.
        rt.Step(5 * 60 + 10 - 62);
        // 59 + 3 + 248 = 310 frames, about 5.17 s: time for the fifth reload but not for a sixth.
        EXPECT_EQ(record->interstitialLoads, c.loadsAfterFiveSeconds);
        EXPECT_EQ(record->rewardedLoads, c.loadsAfterFiveSeconds);
        EXPECT_EQ(disconnects, c.disconnects) << "each failure says the advertisement is not connected";
    }
}

TEST(AdManager, SeveralEndingsWithinASecondLoadOnlyOnce)
{
    testing_support::TestRuntime rt;
    auto record = std::make_shared<FakeAdSdk::Record>();
    // With loads that succeed, only the events sent by hand below can cause a reload.
    record->loadsFail = false;
    AdManager& ads = AdManager::Instance();
    ads.SetSdk(std::make_unique<FakeAdSdk>(record));
    ads.Initialization();
    for (kAD_EVENT event : { kAD_EVENT::DisplayFailed, kAD_EVENT::Dismissed, kAD_EVENT::LoadFailed })
        record->handler(kAD::Interstitial, event);
    for (kAD_EVENT event : { kAD_EVENT::RewardReceived, kAD_EVENT::Dismissed })
        record->handler(kAD::RewardedVideo, event);
    rt.Step(63);
    // The load at the start and a single reload: three endings for the interstitial and two events
    // for the rewarded video each come down to one within the 63 frames.
    EXPECT_EQ(record->interstitialLoads, 2);
    EXPECT_EQ(record->rewardedLoads, 2);
}

TEST(AdManager, DisposingUnhooksTheClientHidesTheBannerAndStopsTheReloads)
{
    testing_support::TestRuntime rt;
    auto record = std::make_shared<FakeAdSdk::Record>();
    AdManager& ads = AdManager::Instance();
    ads.SetSdk(std::make_unique<FakeAdSdk>(record));
    int raised = 0;
    AdManager::OnConnect().Add([&](bool) { ++raised; });
    ads.Initialization();
    // Read after Initialization, since the failed first loads have already raised the event.
    int const raisedBefore = raised;
    int const hidesBefore = record->bannerHides;
    // The reference ads is not used after this; the static functions and a fresh Instance() take
    // over.
    ads.DisposeObject();
    EXPECT_FALSE(AdManager::HasInstance());
    // Still readable because the test shares ownership of the record with the fake.
    EXPECT_FALSE(record->hooked);
    EXPECT_EQ(record->bannerHides, hidesBefore + 1);
    EXPECT_TRUE(AdManager::OnConnect().Empty()) << "every subscriber is removed";
    // The first loads failed, so a reload was due within a second; three seconds would show it if
    // it had survived the manager.
    rt.Step(3 * 60);
    EXPECT_EQ(record->interstitialLoads, 1) << "no reload after the manager has gone";
    EXPECT_EQ(raised, raisedBefore);

    // The next manager is not started again, and still answers at once.
    int closed = 0;
    // Instance() makes a new manager here, with neither SetSdk nor Initialization called on it.
    AdManager::Instance().ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
}

}
