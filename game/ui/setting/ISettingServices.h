#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the settings screen and its popups ask of the online services and of the privacy pages: sign-in
// platform, notification topics, account drop and the page opener. Answers come back on a later frame on
// the main thread, never inside the call.
class ISettingServices {
public:
    using ResultCallback = std::function<void(bool success)>;

    virtual ~ISettingServices() = default;

    virtual void SetPushable(bool isActive) = 0;
    virtual void SignOut() = 0;
    virtual std::string GetUUID() const = 0;
    // False without an online service to link the guest account with: the link is then not offered.
    virtual bool CanLinkAccount() const { return true; }
    virtual void LinkWithPlayGames(ResultCallback result) = 0;
    // Asks the server to drop the signed-in account; the callback runs after its answer, error or not.
    virtual void ReqAccountDrop(ResultCallback callback) = 0;

    // The terms, privacy and do-not-sell pages; without a page opener the controls only play their sound.
    virtual bool HasPrivacyEvent() const = 0;
    virtual void OnTouchTerms() = 0;
    virtual void OnTouchPrivacy() = 0;
    virtual void OnTouchDoNotSell() = 0;
};

// Stands in until the backend client and the privacy pages exist: keeps one ordered log of the calls and
// answers the link and the account drop on the next frame with the outcomes set here. With automatic
// answers off the answers wait until a test gives them.
class RecordingSettingServices : public ISettingServices {
public:
    void SetPushable(bool isActive) override;
    void SignOut() override;
    std::string GetUUID() const override { return m_UUID; }
    void LinkWithPlayGames(ResultCallback result) override;
    void ReqAccountDrop(ResultCallback callback) override;

    bool HasPrivacyEvent() const override { return m_HasPrivacyEvent; }
    void OnTouchTerms() override { m_Log.emplace_back("OpenTerms"); }
    void OnTouchPrivacy() override { m_Log.emplace_back("OpenPrivacy"); }
    void OnTouchDoNotSell() override { m_Log.emplace_back("OpenDoNotSell"); }

    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    std::string m_UUID { "local-player" };
    bool m_HasPrivacyEvent { true };
    bool m_IsAutoAnswer { true };
    bool m_LinkSucceeds { true };
    bool m_AccountDropSucceeds { true };

    bool HasPendingLink() const { return static_cast<bool>(m_PendingLink); }
    bool HasPendingAccountDrop() const { return static_cast<bool>(m_PendingAccountDrop); }
    // Gives the waiting answer now; false when nothing waits.
    bool AnswerLink(bool success);
    bool AnswerAccountDrop(bool success);

private:
    void Answer(ResultCallback& pending, bool success);

    std::vector<std::string> m_Log;
    ResultCallback m_PendingLink;
    ResultCallback m_PendingAccountDrop;
};

// The settings' services on a desktop without the online backend: there is nothing to link an account
// with, so the link is never offered, let alone reported as done.
class LocalSettingServices : public RecordingSettingServices {
public:
    LocalSettingServices()
    {
        m_LinkSucceeds = false;
        // No page opener either: the pages' host is a setting of a deployment this build does not have.
        m_HasPrivacyEvent = false;
    }

    bool CanLinkAccount() const override { return false; }
};
