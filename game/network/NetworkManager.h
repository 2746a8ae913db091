#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    void DisposeObject() override;

protected:
    void OnDestroy() override;

private:
    engine::Routine RequestFunction(std::string function, std::optional<engine::Json> node, FunctionCallback callback);
    engine::HttpClient& Http();

    TokenSource m_TokenSource;
    UserIdSource m_UserIdSource;
    std::unique_ptr<engine::HttpClient> m_Http;
};
