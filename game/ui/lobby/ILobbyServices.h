#pragma once

#include "game/data/user/SettingData.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the lobby asks of the online and platform services around it: the sign-in, the notification
// permission and messaging topic, analytics, the interstitial advertisement and a chapter's video group.
// Each service installs its own answer as it joins the game (UILobby::SetServices); until then
// RecordingLobbyServices answers and keeps one ordered log.
class ILobbyServices {
public:
    using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

    virtual ~ILobbyServices() = default;

    // Signs in. The answer comes on a later frame as the lobby's SignInSuccess notice (the login type
    // already saved in the settings) or SignInFailure; never inside this call, because the lobby answers
    // a failure with a new request at once.
    virtual void ReqSignIn(kLOGIN_TYPE type) = 0;
    virtual bool IsNotificationPermitted() = 0;
    // The messaging topic of the current language on or off.
    virtual void SetPushable(bool isActive) = 0;
    virtual void AppEvent(std::string_view eventName) = 0;
    // Calls back once the advertisement is over (at once when there is none).
    virtual void ShowInterstitial(std::function<void()> callback) = 0;

protected:
    // Sends the sign-in's answer to the lobby that asked, on the next frame, saving the login type on success.
    static void AnswerSignIn(kLOGIN_TYPE type, bool isSuccess);
};

class RecordingLobbyServices : public ILobbyServices {
public:
    // Each request as one line, in the order asked: "SignIn PlayGames", "Pushable 1", "AppEvent PROMO_CROSS".
    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    // The answers of the next sign-ins in order; once they are used up every sign-in succeeds.
    void QueueSignInResults(std::initializer_list<bool> results) { m_SignInResults.insert(m_SignInResults.end(), results); }
    void SetNotificationPermitted(bool permitted) { m_IsNotificationPermitted = permitted; }

    void ReqSignIn(kLOGIN_TYPE type) override;
    bool IsNotificationPermitted() override { return m_IsNotificationPermitted; }
    void SetPushable(bool isActive) override { Note(std::string("Pushable ") + (isActive ? "1" : "0")); }
    void AppEvent(std::string_view eventName) override { Note("AppEvent " + std::string(eventName)); }
    void ShowInterstitial(std::function<void()> callback) override;

protected:
    // Whether the sign-in of this type succeeds: the queued answer, else success.
    virtual bool SignInResult(kLOGIN_TYPE type);
    void Note(std::string line) { m_Log.push_back(std::move(line)); }

private:
    std::vector<std::string> m_Log;
    std::deque<bool> m_SignInResults;
    bool m_IsNotificationPermitted { true };
};
