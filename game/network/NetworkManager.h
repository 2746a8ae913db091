#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/data/user/SettingData.h"
#include "game/network/BackendManager.h"
#include "game/network/CharacterRankingData.h"

#include "engine/assets/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILobby;

// The game's client of its own backend: callable functions by name with a JSON text body, answered on
// the main thread, and the requests built on them. The requests of the accounts, the ranking and the
// promotion live in their own source files.
class NetworkManager : public Varnock::SingletonGameObject<NetworkManager> {
public:
    // (reply, isError); the reply is null after an error.
    using FunctionCallback = std::function<void(engine::Json const& reply, bool isError)>;
    // The sign-in token of the current player, empty when nobody is signed in.
    using TokenSource = std::function<std::string()>;
    // The current user id, empty when nobody is signed in.
    using UserIdSource = std::function<std::string()>;

    // Calls the function: POST <BACKEND_URL>/functions/<name> with the node's compact JSON text (an empty
    // body without a node) and "Authorization: Bearer <token>" when the token source gives one. The reply
    // must be JSON text; anything else, a transport error or an error status is an error.
    void Request(std::string const& function, std::optional<engine::Json> node, FunctionCallback callback);

    // {"UUID": current user id, "API_TYPE": apiType}.
    engine::Json GetDefaultNode(int apiType) const;
    static engine::Json& AddChildNode(engine::Json& node, std::string const& key, engine::Json value);
    static engine::Json MakeChildNode(std::string const& key, engine::Json value);

    // Restarts the play-time tick, fetches the server configuration and hands it to the data manager;
    // a failure keeps the stored configuration. Calls back with isError.
    void ReqGetServerData(std::function<void(bool isError)> callback);

    // Set by the backend client once it exists; none means requests go without a token.
    void SetTokenSource(TokenSource source) { m_TokenSource = std::move(source); }
    void SetUserIdSource(UserIdSource source) { m_UserIdSource = std::move(source); }
    std::string CurrentUserId() const { return m_UserIdSource ? m_UserIdSource() : std::string(); }

    // ---- sign-in, ranking, account and e-mail registration (NetworkManagerRequests.cpp) ----

    // {email}, sent as {"email": address}.
    struct PromotionRequest {
        std::string email;
    };
    // The registration's reply; error is read when present.
    struct PromotionResponse {
        struct Error {
            int code { 0 };
            std::string message;
        };
        bool success { false };
        Error error;
    };
    // (failed, transportError, reply); no reply after a transport error.
    using PromotionCallback = std::function<void(bool failed, bool transportError, std::optional<PromotionResponse> const& reply)>;
    static constexpr double kPROMOTION_TIMEOUT_SECONDS = 60;
    // Sign-in provider ids of the backend and the login types they stand for.
    static std::map<std::string, SettingData::kLOGIN_TYPE> const kPROVIDER_IDS;

    // Takes the token and the user id from the backend client's session.
    void UseBackendSession();

    // Signs in by login type; the answer saves the account's login type in the settings and reaches the
    // lobby that asked as its SignInSuccess or SignInFailure notice, always on a later frame.
    void ReqSignIn(SettingData::kLOGIN_TYPE type);
    SettingData::kLOGIN_TYPE UpdateLoginType();
    static SettingData::kLOGIN_TYPE LoginTypeOf(std::optional<BackendManager::User> const& user);
    SettingData::kLOGIN_TYPE LoginType() const { return m_LoginType; }

    // Calls back after the server's answer, with whether the vote failed.
    void ReqVoteCharacterRank(int charIndex, int count, std::function<void(bool isError)> callback);
    // Calls back only when the ranking arrived.
    void ReqGetCharacterRanking(std::function<void(std::vector<CharacterRankingData>)> callback);
    static std::vector<CharacterRankingData> ParseToCharacterData(engine::Json const& node);
    void ReqMakeCharacterRankingData();
    // Asks the server to delete the signed-in account; calls back with whether that failed.
    void ReqAccountDrop(std::function<void(bool isError)> callback);

    // Posts the address to the configuration's registration endpoint (https, or http on this machine only).
    void ReqPromotion(std::string const& email, PromotionCallback callback);
    static bool IsPromotionEndpointAllowed(std::string const& url);

    void DisposeObject() override;

protected:
    void OnDestroy() override;

private:
    engine::Routine RequestFunction(std::string function, std::optional<engine::Json> node, FunctionCallback callback);
    engine::HttpClient& Http();
    void ResSignIn(BackendManager::kAUTH_STATE state, UILobby* lobby);

    TokenSource m_TokenSource;
    UserIdSource m_UserIdSource;
    SettingData::kLOGIN_TYPE m_LoginType { SettingData::kLOGIN_TYPE::None };
    std::unique_ptr<engine::HttpClient> m_Http;
};
