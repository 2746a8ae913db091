#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/Json.h"
#include "engine/core/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game's one client of the backend's accounts, analytics and messaging routes, and of the game-services
// sign-in. Every answer reaches the caller on the main thread, on a later frame than the call.
//
// The session (user id and bearer token) is kept like a password: only in the data folder, in a file only
// the owner may read, replaced atomically, and never written to the log.
class BackendManager : public Varnock::SingletonGameObject<BackendManager> {
public:
    enum class kINIT_STATE { None = 0, Ing = 1, Complete = 2 };
    enum class kAUTH_STATE { Failure = 0, Success = 1, Cancel = 2, CallGameCenter = 3 };

    using OnConnectHandler = engine::Event<void(bool)>;
    using AuthCallback = std::function<void(kAUTH_STATE)>;
    using ResultCallback = std::function<void(bool)>;

    // The signed-in user as the backend last described it.
    struct User {
        std::string uid;
        bool anonymous { true };
        std::vector<std::string> providers;
    };

    // What the desktop stand-in of the game-services client does: hand out a code from the backend's
    // development provider, refuse to authenticate the player, never deliver a code, or deliver an empty one.
    enum class kPLAY_GAMES_MODE { Succeed, Refuse, NeverAnswer, EmptyCode };

    static constexpr char const* kPROVIDER_PLAY_GAMES = "playgames";
    static constexpr float kSERVER_CODE_LIMIT_SECONDS = 10.0f;
    static constexpr char const* kSESSION_FILE = "backend-session.json";

    // Raised with true when a sign-in or link step starts waiting for the network, false when it ends.
    static OnConnectHandler& OnConnect();

    // The base of the backend's routes, ending in "/api": the deployment's address.
    static std::string BackendUrl();
    void SetPlayGamesMode(kPLAY_GAMES_MODE mode) { m_PlayGamesMode = mode; }
    // The game-services account the stand-in asks codes for.
    void SetPlayGamesPlayer(std::string player) { m_PlayGamesPlayer = std::move(player); }

    // Checks that the backend can be used (an http(s) address, or none at all) and reads the
    // kept session; a success is handed over through m_InitState (Ing) by the late update that follows
    // (the same frame's when the manager already lived at its start), a failure through the dispatcher.
    void CheckAndFixDependenciesAsync(ResultCallback callback);
    kINIT_STATE InitState() const { return m_InitState; }
    // Activates the game-services client.
    void Initialization();
    bool IsPlayGamesActive() const { return m_IsPlayGamesActive; }

    void SignInGuest(AuthCallback callback);
    void SignInWithPlayGames(AuthCallback callback);
    void SignInWithGoogle(AuthCallback callback) { SignInWithPlayGames(std::move(callback)); }
    // Not offered on this platform: no answer ever comes.
    void SignInWithApple(AuthCallback) { }
    void SignInWithGameCenter(AuthCallback) { }

    void LinkWithPlayGames(ResultCallback callback);
    void LinkWithGoogle(ResultCallback callback) { LinkWithPlayGames(std::move(callback)); }

    // Ends the session here at once and asks the backend to revoke its token.
    void SignOut();
    // The current user's id; empty when nobody is signed in.
    std::string GetUUID() const { return m_User ? m_User->uid : std::string(); }
    std::optional<User> const& CurrentUser() const { return m_User; }
    // The session's bearer token, empty when signed out. For the game's own requests only: never log it.
    std::string const& Token() const { return m_Token; }

    // The messaging topic named after the current language, on or off.
    void SetPushable(bool isActive);
    bool IsPush() const { return m_IsPush; }
    std::string const& PushToken() const { return m_PushToken; }

    // An analytics event; each value is sent as an integer when its text is one, else as a floating number
    // when it is one, else as text.
    void Event(std::string const& eventName, std::map<std::string, std::string> const& parameters);
    static engine::Json TypedParameters(std::map<std::string, std::string> const& parameters);
    void SetAnalyticsConsent(bool isConsent) { m_IsAnalyticsConsent = isConsent; }
    bool IsAnalyticsConsent() const { return m_IsAnalyticsConsent; }

    void ExecuteConnectedDBCallback(bool connected);
    void DisposeObject() override;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    using CodeCallback = std::function<void(std::optional<std::string> code)>;
    using ReplyCallback = std::function<void(engine::HttpResponse const&, engine::Json const&)>;

    // Answers whether the stored user could be reloaded; false at once when nobody is signed in.
    void ReloadUser(ResultCallback callback);
    // The stand-in's local-user authentication.
    void AuthenticatePlayGames(ResultCallback callback);
    // Asks for a game-services server code within the limit; no code (nullopt) after the limit or for an
    // empty code.
    engine::Routine RequestLoginPlayGames(CodeCallback callback);
    void RequestServerCode(std::function<void(std::string)> onCode);
    void SignInWithCode(std::string const& code, AuthCallback callback);
    void RequestLinkAccount(std::string const& code, ResultCallback callback);

    // Sends a request to a backend route ("/auth/guest"); the reply's JSON (null when none) on the main
    // thread while this manager lives.
    void Send(engine::HttpRequest::Method method, std::string const& route, std::string body, bool withToken, ReplyCallback callback);
    engine::HttpClient& Http();
    // Topic changes go out one after another: the client runs transfers side by side, and a removal that
    // overtook the subscription after it would leave the player subscribed to nothing.
    void SendTopicChange(engine::HttpRequest::Method method, std::string route);
    void SendNextTopicChange();

    bool TakeSession(engine::Json const& reply);
    void SetUser(engine::Json const& reply);
    void ForgetSession();
    void StoreSession() const;
    static std::filesystem::path SessionPath();

    kINIT_STATE m_InitState { kINIT_STATE::None };
    ResultCallback m_ActionOfInitBackend;
    // The kept session the check read, taken over by the update that completes the check.
    engine::Json m_LoadedSession;
    bool m_IsPlayGamesActive { false };
    std::string m_PushToken;
    bool m_IsPush { false };
    bool m_IsAnalyticsConsent { true };

    kPLAY_GAMES_MODE m_PlayGamesMode { kPLAY_GAMES_MODE::Succeed };
    std::string m_PlayGamesPlayer { "desktop-player" };
    std::optional<User> m_User;
    std::string m_Token;
    std::vector<std::string> m_Topics;
    struct TopicChange {
        engine::HttpRequest::Method method;
        std::string route;
    };
    std::deque<TopicChange> m_TopicChanges;
    bool m_IsTopicChangeSent { false };
    std::unique_ptr<engine::HttpClient> m_Http;
};
