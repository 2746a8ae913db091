/*
 * Posts a named server function's JSON body to the backend and hands the parsed reply, or an error
 * flag, to a callback. Request starts a coroutine that sends the transfer and then waits frame by
 * frame on a shared slot; the transfer's completion fills the slot, and the coroutine makes the
 * callback. Token and user id are read from their sources at the time of use, so a sign-in or
 * sign-out shows in the next request. Teardown stops the coroutines before releasing the HTTP
 * client they use.
 */
#include "game/network/NetworkManager.h"

#include "game/manager/DataManager.h"
#include "framework/network/DeploymentSettings.h"

#include "framework/manager/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

// The outcome of one call, written once by the client's completion and read by the routine.
struct FunctionSlot {
    bool written { false };
    // Starts as an error, so each early return of the completion reports failure; only a parsed
    // reply clears it.
    bool isError { true };
    engine::Json reply;
    std::string message;
};

// Cancels the transfer when the coroutine frame holding it is destroyed, so a request does not
// outlive the routine waiting for it.
struct TransferGuard {
    engine::HttpTransfer transfer;
    ~TransferGuard() { transfer.Cancel(); }
};

}

engine::HttpClient& NetworkManager::Http()
{
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    return *m_Http;
}

void NetworkManager::Request(std::string const& function, std::optional<engine::Json> node, FunctionCallback callback)
{
    StartRoutine(RequestFunction(function, std::move(node), std::move(callback)));
}

// Takes its arguments by value: the coroutine can outlive the call to Request, whose references
// may be gone after the first wait.
engine::Routine NetworkManager::RequestFunction(std::string function, std::optional<engine::Json> node, FunctionCallback callback)
{
    std::string const body = node ? node->dump() : std::string();
    auto const& deployment = DeploymentSettings::Current();
    auto slot = std::make_shared<FunctionSlot>();
    TransferGuard guard;
    if (deployment.BACKEND_URL.empty()) {
        slot->written = true;
        slot->message = "no backend address";
    } else {
        auto request = engine::HttpRequest::PostJson(deployment.BACKEND_URL + "/functions/" + function, body);
        if (std::string const token = m_TokenSource ? m_TokenSource() : std::string(); !token.empty())
            request.headers.emplace_back("Authorization", "Bearer " + token);
        // The completion shares ownership of the slot, so its writes stay valid even if the
        // coroutine is gone.
        guard.transfer = Http().Send(std::move(request), [slot](engine::HttpResponse const& response) {
            if (slot->written)
                return;
            slot->written = true;
            if (!response.Ok()) {
                slot->message = response.message.empty() ? "HTTP " + std::to_string(response.status) : response.message;
                return;
            }
            // With exceptions off, bad text comes back as a discarded value. An empty body ends
            // there too, so a successful function still has to answer with some JSON.
            auto reply = engine::Json::parse(response.body, nullptr, false);
            if (reply.is_discarded()) {
                slot->message = "the reply is not JSON";
                return;
            }
            slot->reply = std::move(reply);
            slot->isError = false;
        });
    }
    // Without a backend address the slot is already written, so that failure waits for no frame.
    while (!slot->written)
        co_await engine::NextFrame {};
    if (slot->isError)
        engine::Log::Warning("The server function ", function, " failed: ", slot->message);
    if (callback)
        callback(slot->isError ? engine::Json() : slot->reply, slot->isError);
}

engine::Json NetworkManager::GetDefaultNode(int apiType) const
{
    engine::Json node = engine::Json::object();
    node["UUID"] = CurrentUserId();
    node["API_TYPE"] = apiType;
    return node;
}

engine::Json& NetworkManager::AddChildNode(engine::Json& node, std::string const& key, engine::Json value)
{
    // Overwrites the value of an existing key; a null node becomes an object here.
    node[key] = std::move(value);
    return node;
}

engine::Json NetworkManager::MakeChildNode(std::string const& key, engine::Json value)
{
    engine::Json node = engine::Json::object();
    node[key] = std::move(value);
    return node;
}

void NetworkManager::ReqGetServerData(std::function<void(bool isError)> callback)
{
    Varnock::GameManager::Instance().ClearTick();
    Request("onGetServerData", std::nullopt, [callback = std::move(callback)](engine::Json const& reply, bool isError) mutable {
        // A reply that is not the configuration object is as good as none: the stored one stays.
        if (!isError && !reply.is_object()) {
            engine::Log::Warning("The server configuration is not an object");
            isError = true;
        }
        if (!isError)
            DataManager::Instance().SetServerData(reply);
        if (callback)
            callback(isError);
    });
}

void NetworkManager::DisposeObject()
{
    m_TokenSource = nullptr;
    m_UserIdSource = nullptr;
    SingletonGameObject<NetworkManager>::DisposeObject();
}

void NetworkManager::OnDestroy()
{
    StopAllRoutines();
    m_Http.reset();
}
