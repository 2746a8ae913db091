// NetworkManager's requests of the sign-in, the ranking, the account and the e-mail registration.
#include "game/network/NetworkManager.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/lobby/UILobby.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/JsonRecord.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;
using kAUTH_STATE = BackendManager::kAUTH_STATE;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for non-ASCII bytes.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsDottedLoopback(std::string const& host)
{
    // 127.x.y.z: four parts of one to three digits, the first 127.
    if (host.rfind("127.", 0) != 0)
        return false;
    int parts = 0;
    std::size_t start = 0;
    // The comparison includes the end position so that a trailing dot yields one more, empty part
    // and is refused.
    while (start <= host.size()) {
        std::size_t const end = std::min(host.find('.', start), host.size());
        std::string const part = host.substr(start, end - start);
        // The order matters: length and digits are checked before std::stoi, which therefore sees
        // one to three digits and cannot throw.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) || std::stoi(part) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

}

std::map<std::string, SettingData::kLOGIN_TYPE> const NetworkManager::kPROVIDER_IDS {
    { "google.com", kLOGIN_TYPE::Google },
    { BackendManager::kPROVIDER_PLAY_GAMES, kLOGIN_TYPE::PlayGames },
    { "apple.com", kLOGIN_TYPE::Apple },
};

// ---- sign-in ----

void NetworkManager::UseBackendSession()
{
    // Both sources look the backend up at each call instead of holding on to it, so they follow
    // session changes and give an empty string once the instance is gone.
    SetTokenSource([] { return BackendManager::HasInstance() ? BackendManager::Instance().Token() : std::string(); });
    SetUserIdSource([] { return BackendManager::HasInstance() ? BackendManager::Instance().GetUUID() : std::string(); });
}

void NetworkManager::ReqSignIn(kLOGIN_TYPE type)
{
    // The answer belongs to the lobby that asked: after a restart the new lobby asks for its own.
    UILobby* current = UIInstanceManager::Instance().GetObject<UILobby>();
    engine::Ref<UILobby> asking(current);
    engine::Ref<NetworkManager> self(this);
    // askedByLobby tells two empty references apart: with no lobby at the time of asking the
    // answer is still processed, while a lobby that has since gone makes the whole answer drop,
    // including the saving of the login type.
    auto answer = [self, asking, askedByLobby = current != nullptr](kAUTH_STATE state) {
        NetworkManager* manager = self.Get();
        UILobby* lobby = asking.Get();
        if (!manager || (askedByLobby && (!lobby || lobby->GetSceneObject().IsDestroyPending())))
            return;
        manager->ResSignIn(state, lobby);
    };
    BackendManager& backend = BackendManager::Instance();
    switch (type) {
    case kLOGIN_TYPE::Google:
        backend.SignInWithGoogle(std::move(answer));
        break;
    case kLOGIN_TYPE::PlayGames:
        backend.SignInWithPlayGames(std::move(answer));
        break;
    case kLOGIN_TYPE::Apple:
        // There is no Apple sign-in on this platform, and it would never answer: the account a saved Apple
        // login stands for is reached through a guest sign-in (a reload of the kept session) instead.
    case kLOGIN_TYPE::None:
    case kLOGIN_TYPE::Guest:
    // SignInWithGameCenter ignores its callback just as the Apple one does, so this type takes the
    // guest path to get an answer.
    case kLOGIN_TYPE::GameCenter:
        backend.SignInGuest(std::move(answer));
        break;
    }
}

// Every state but Success, Cancel included, is reported as a failure and leaves the stored login
// type as it was.
void NetworkManager::ResSignIn(kAUTH_STATE state, UILobby* lobby)
{
    if (state != kAUTH_STATE::Success) {
        if (lobby)
            lobby->Notify(UILobby::kNOTIFY::SignInFailure);
        return;
    }
    // The type comes from the user the backend now describes, not from the type asked for, since a
    // guest sign-in may bring back a linked account. It is saved before the lobby is notified, so
    // the lobby's handler already finds the new value.
    m_LoginType = UpdateLoginType();
    DataManager& data = DataManager::Instance();
    SettingData settings = data.GetSettingData();
    settings.LOGIN_TYPE = m_LoginType;
    data.SetSettingData(settings);
    if (lobby)
        lobby->Notify(UILobby::kNOTIFY::SignInSuccess);
}

// Only computes the type, despite its name; ResSignIn stores it. Without a backend instance the
// result is None.
SettingData::kLOGIN_TYPE NetworkManager::UpdateLoginType()
{
    return LoginTypeOf(BackendManager::HasInstance() ? BackendManager::Instance().CurrentUser() : std::nullopt);
}

// The anonymous flag outranks the provider list. After it, the first provider found in
// kPROVIDER_IDS wins: for "other", "apple.com", "google.com" the result is Apple. A linked user
// with no known provider gives None, the same as nobody signed in.
SettingData::kLOGIN_TYPE NetworkManager::LoginTypeOf(std::optional<BackendManager::User> const& user)
{
    if (!user)
        return kLOGIN_TYPE::None;
    if (user->anonymous)
        return kLOGIN_TYPE::Guest;
    for (auto const& provider : user->providers)
        if (auto const found = kPROVIDER_IDS.find(provider); found != kPROVIDER_IDS.end())
            return found->second;
    return kLOGIN_TYPE::None;
}

// ---- ranking ----

void NetworkManager::ReqVoteCharacterRank(int charIndex, int count, std::function<void(bool isError)> callback)
{
    engine::Json node = GetDefaultNode(Constants::kAPI_TYPE_RANKING_VOTE);
    AddChildNode(node, "CHAR_INDEX", charIndex);
    AddChildNode(node, "COUNT", count);
    // A failed vote answers too, so the vote popup can leave its waiting state without spending tickets.
    Request("ranking", std::move(node), [callback = std::move(callback)](engine::Json const&, bool isError) {
        if (callback)
            callback(isError);
    });
}

void NetworkManager::ReqGetCharacterRanking(std::function<void(std::vector<CharacterRankingData>)> callback)
{
    Request("ranking", GetDefaultNode(Constants::kAPI_TYPE_GET_CHARACTER_RANKING), [callback = std::move(callback)](engine::Json const& reply, bool isError) {
        // A reply that is valid JSON but neither array nor object still calls back, with an empty
        // list.
        if (!isError && callback)
            callback(ParseToCharacterData(reply));
    });
}

// Accepts an array or an object of entries; for an object only the values are used and the keys
// are ignored. Entries keep the order of iteration and are not sorted by RANK here.
std::vector<CharacterRankingData> NetworkManager::ParseToCharacterData(engine::Json const& node)
{
    std::vector<CharacterRankingData> list;
    if (!node.is_array() && !node.is_object())
        return list;
    for (auto const& child : node) {
        if (!child.is_object()) {
            engine::Log::Warning("A ranking entry is not an object and is left out");
            continue;
        }
        CharacterRankingData data;
        engine::FromJson(child, data);
        list.push_back(data);
    }
    return list;
}

void NetworkManager::ReqMakeCharacterRankingData()
{
    Request("ranking", GetDefaultNode(Constants::kAPI_TYPE_MAKE_CHARCTER_RANKING), [](engine::Json const& reply, bool isError) {
        if (!isError)
            engine::Log::Info("The ranking was rebuilt: ", reply.dump());
    });
}

// ---- account ----

void NetworkManager::ReqAccountDrop(std::function<void(bool isError)> callback)
{
    // Only asks the server: the local session and the saved login type are not touched here, so
    // the caller has to deal with them after success.
    Request("user", GetDefaultNode(Constants::kAPI_TYPE_USER_ACCOUNT_DROP), [callback = std::move(callback)](engine::Json const&, bool isError) {
        if (callback)
            callback(isError);
    });
}

// ---- e-mail registration ----

bool NetworkManager::IsPromotionEndpointAllowed(std::string const& url)
{
    // Scheme and host are case-insensitive, so the checks run on a lower-case copy.
    std::string const lower = Lower(url);
    bool const https = lower.rfind("https://", 0) == 0;
    if (https)
        return lower.size() > 8;
    if (lower.rfind("http://", 0) != 0)
        return false;
    // Plain http only to this machine (the development backend): the address must not leave it.
    std::size_t const end = lower.find_first_of("/?#", 7);
    std::string authority = lower.substr(7, end == std::string::npos ? std::string::npos : end - 7);
    if (auto const at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host;
    // An IPv6 host has colons of its own, so it is taken from between the brackets, "[::1]:8080"
    // giving "::1", rather than cut at the first colon.
    if (!authority.empty() && authority.front() == '[') {
        auto const close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return host == "localhost" || host == "::1" || IsDottedLoopback(host);
}

// The callback tells three outcomes apart: (true, true, no reply) when no usable answer came,
// (true, false, reply) when the server declined, and (false, false, reply) on success. Nothing is
// called back once this manager is gone.
void NetworkManager::ReqPromotion(std::string const& email, PromotionCallback callback)
{
    ServerData const* server = DataManager::Instance().GetServerData();
    // Without a server configuration the endpoint is empty, which the check below refuses, so the
    // caller still gets its failure.
    std::string const endpoint = server ? server->EMAIL_PRMOTION_ENDPOINT : std::string();
    engine::Ref<NetworkManager> self(this);
    auto fail = [self, callback](char const* why) {
        engine::Log::Warning("The e-mail registration failed: ", why);
        if (callback)
            callback(true, true, std::nullopt);
    };
    if (!IsPromotionEndpointAllowed(endpoint)) {
        // Answered on a later frame, as a request would be.
        engine::Runtime::Current().Dispatcher().Post([self, fail] {
            if (self.Get())
                fail("the registration address is neither https nor on this machine");
        });
        return;
    }
    engine::Json body = engine::Json::object();
    body["email"] = email;
    auto request = engine::HttpRequest::PostJson(endpoint, body.dump());
    request.totalTimeout = kPROMOTION_TIMEOUT_SECONDS;
    request.stallTimeout = kPROMOTION_TIMEOUT_SECONDS;
    // The session token goes only to the game's own backend, never to another host the configuration names.
    std::string const backend = DeploymentSettings::Current().BACKEND_URL;
    std::string const token = BackendManager::HasInstance() ? BackendManager::Instance().Token() : std::string();
    // The added "/" makes the match end at a path boundary: a base ending in "/api" must not match
    // an endpoint beginning with "/api2" on the same host.
    if (!backend.empty() && !token.empty() && endpoint.rfind(backend + "/", 0) == 0)
        request.headers.emplace_back("Authorization", "Bearer " + token);
    Http().Send(std::move(request), [self, fail, callback](engine::HttpResponse const& response) {
        if (!self.Get())
            return;
        // An error status counts as a transport error as well, and its body is not read.
        if (!response.Ok())
            return fail(response.message.empty() ? "no answer" : response.message.c_str());
        engine::Json const reply = engine::Json::parse(response.body, nullptr, false);
        // The order matters: indexing a const JSON object with a missing key is undefined, so
        // contains comes before the lookup.
        if (!reply.is_object() || !reply.contains("success") || !reply["success"].is_boolean())
            return fail("the reply is not a registration reply");
        PromotionResponse decoded;
        decoded.success = reply["success"].get<bool>();
        // The error is optional and read leniently: a missing or wrongly typed part keeps its
        // default, code 0 or an empty message, and does not turn the reply into a failure.
        if (auto const error = reply.find("error"); error != reply.end() && error->is_object()) {
            if (auto const code = error->find("code"); code != error->end() && code->is_number_integer())
                decoded.error.code = code->get<int>();
            if (auto const message = error->find("message"); message != error->end() && message->is_string())
                decoded.error.message = message->get<std::string>();
        }
        if (callback)
            callback(!decoded.success, false, decoded);
    });
}
