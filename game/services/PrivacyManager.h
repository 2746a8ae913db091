#pragma once

#include "framework/object/SingletonGameObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace Varnock {

// The consent step of one platform.
class IPrivacyStrategy {
public:
    virtual ~IPrivacyStrategy() = default;
    virtual void CheckPrivacyPolicy(std::function<void()> callback) = 0;
    virtual void SetPrivacyConsent() = 0;
};

// This build's step: records the age and advertising consent without asking, then calls back at once.
class PrivacyAndroid : public IPrivacyStrategy {
public:
    void CheckPrivacyPolicy(std::function<void()> callback) override;
    // Hands the recorded consent to the analytics client.
    void SetPrivacyConsent() override;
};

}

// Settles the privacy consent once per start, between the content download and the sign-in; the lobby
// signs in only when the consent step calls back.
class PrivacyManager : public Varnock::SingletonGameObject<PrivacyManager> {
public:
    // Chooses the platform's consent step (each call makes a new one).
    void Initialization();
    bool HasStrategy() const { return m_PrivacyStrategy != nullptr; }

    // Without a consent step (before Initialization) nothing happens and the callback never runs.
    void CheckPrivacyConsent(std::function<void()> callback);
    void SetPrivacyConsent();

    void ConfirmAgeConsent(bool isConfirmAgeConsent);
    // Personalised advertising only when every answer allows it; selling data only when it is not allowed.
    void SavePrivacyConsentData();
    void AddPersonalAd(bool isPersonalAd) { m_ListOfIsPersonalAd.push_back(isPersonalAd); }
    std::vector<bool> const& PersonalAdAnswers() const { return m_ListOfIsPersonalAd; }

    void DisposeObject() override;

private:
    std::vector<bool> m_ListOfIsPersonalAd { true };
    std::unique_ptr<Varnock::IPrivacyStrategy> m_PrivacyStrategy;
};
