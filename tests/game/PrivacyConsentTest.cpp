/*
 * Follows the player's consent from the privacy step into the settings held by DataManager, their
 * stored copy and the analytics flag of the backend manager. PrivacyManager has to be initialised
 * first; CheckPrivacyConsent then turns the collected answers into settings, and SetPrivacyConsent
 * hands the result on. The managers are singletons, so the tests create a TestRuntime before they
 * touch them.
 */
#include "tests/support/TestRuntime.h"

#include "framework/preference/PreferenceManager.h"
#include "game/manager/DataManager.h"
#include "game/network/BackendManager.h"
#include "game/services/PrivacyManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::TestRuntime;

// Reads the record back from the preferences and not from DataManager, so it shows what was
// written and not just what is held in memory.
SettingData Stored()
{
    return Varnock::PreferenceManager::Instance().Load<SettingData>();
}

// The consent step of this build asks nothing: age confirmed, personalised advertising allowed, selling
// refused, whatever was recorded before; whether the policy was shown stays as it was. The record is stored.
TEST(PrivacyConsent, TheConsentStepRecordsItsAnswersWhateverWasThereAndCallsBack)
{
    struct Case {
        bool ageRestricted;
        bool personalAd;
        bool doNotSell;
        bool checkPolicy;
    };
    // The first case starts with the three answers opposite to the expected ones, the second with
    // them already right, and the third with a mix. The last field takes both values because it
    // must come through unchanged.
    for (Case const c : { Case { true, false, true, false }, Case { false, true, false, true }, Case { true, true, true, true } }) {
        SCOPED_TRACE(testing::Message() << c.ageRestricted << c.personalAd << c.doNotSell << c.checkPolicy);
        TestRuntime rt;
        SettingData before;
        before.IS_AGE_RESTRICTED_USER = c.ageRestricted;
        before.IS_PERSONAL_AD = c.personalAd;
        before.IS_DO_NOT_SELL = c.doNotSell;
        before.IS_CHECK_POLICY = c.checkPolicy;
        DataManager::Instance().SetSettingData(before);
        PrivacyManager& privacy = PrivacyManager::Instance();
        privacy.Initialization();
        int calls = 0;
        privacy.CheckPrivacyConsent([&] { ++calls; });
        EXPECT_EQ(calls, 1) << "at once";
        // The same expectations run over the copy in memory and the stored one, so a change that
        // was not saved fails as well.
        for (SettingData const& settings : { DataManager::Instance().GetSettingData(), Stored() }) {
            EXPECT_FALSE(settings.IS_AGE_RESTRICTED_USER);
            EXPECT_TRUE(settings.IS_PERSONAL_AD);
            EXPECT_FALSE(settings.IS_DO_NOT_SELL);
            EXPECT_EQ(settings.IS_CHECK_POLICY, c.checkPolicy);
        }
        privacy.CheckPrivacyConsent({});
        EXPECT_EQ(calls, 1) << "no callback is fine";
    }
}

TEST(PrivacyConsent, WithoutInitialisationNothingIsRecordedAndNothingCallsBack)
{
    TestRuntime rt;
    SettingData before;
    // False is the opposite of what the consent step records, so a step that ran in spite of the
    // missing strategy would show up below.
    before.IS_PERSONAL_AD = false;
    DataManager::Instance().SetSettingData(before);
    PrivacyManager& privacy = PrivacyManager::Instance();
    ASSERT_FALSE(privacy.HasStrategy());
    bool called = false;
    privacy.CheckPrivacyConsent([&] { called = true; });
    privacy.SetPrivacyConsent();
    EXPECT_FALSE(called);
    EXPECT_FALSE(DataManager::Instance().GetSettingData().IS_PERSONAL_AD);
}

// One refusal among the answers turns personalised advertising off and selling refused on; the analytics
// consent handed on follows. A second initialisation keeps the answers.
TEST(PrivacyConsent, OneRefusedAnswerRefusesPersonalisedAdvertising)
{
    TestRuntime rt;
    PrivacyManager& privacy = PrivacyManager::Instance();
    privacy.Initialization();
    EXPECT_EQ(privacy.PersonalAdAnswers(), std::vector<bool> { true });
    privacy.SetPrivacyConsent();
    // The order matters: handing the consent on before CheckPrivacyConsent has recorded anything
    // passes on a refusal, and the same call after it passes on the consent.
    EXPECT_FALSE(BackendManager::Instance().IsAnalyticsConsent()) << "nothing recorded yet";
    privacy.CheckPrivacyConsent({});
    privacy.SetPrivacyConsent();
    EXPECT_TRUE(BackendManager::Instance().IsAnalyticsConsent());

    privacy.AddPersonalAd(false);
    privacy.Initialization();
    // The answers are joined so that one false decides: { true } allowed the advertising, { true,
    // false } refuses it. Had the second initialisation reset the list to { true }, the checks
    // below would fail.
    EXPECT_EQ(privacy.PersonalAdAnswers(), (std::vector<bool> { true, false }));
    privacy.CheckPrivacyConsent({});
    SettingData const& settings = DataManager::Instance().GetSettingData();
    EXPECT_FALSE(settings.IS_PERSONAL_AD);
    EXPECT_TRUE(settings.IS_DO_NOT_SELL);
    EXPECT_FALSE(settings.IS_AGE_RESTRICTED_USER);
    privacy.SetPrivacyConsent();
    EXPECT_FALSE(BackendManager::Instance().IsAnalyticsConsent());
}

}
