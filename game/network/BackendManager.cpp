/*
 * Signs the player in to the game's backend over HTTP, keeps the session on disk between runs, and
 * sends notification topics and analytics events on its behalf. CheckAndFixDependenciesAsync reads
 * the kept session and LateUpdate adopts it a step later, so that check comes before the sign-in
 * calls. Requests go through Send, which adds the token, parses the reply and drops answers for a
 * manager that is gone. A session is a user plus a token: TakeSession sets both, StoreSession
 * writes them, ForgetSession clears them together with the topic state.
 */
#include "game/network/BackendManager.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/network/DeploymentSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/FileStore.h"
#include "engine/task/MainThreadDispatcher.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Method = engine::HttpRequest::Method;

// Held in the runtime's locals rather than in the manager, so subscribers can reach the event
// through the static OnConnect without an instance.
struct BackendEvents {
    BackendManager::OnConnectHandler onConnect;
};

// A text field of a reply or of the kept session; empty when it is missing or not text.
std::string TextOf(engine::Json const& json, char const* key)
{
    // Null and discarded JSON end here too, so callers can pass on whatever the parser gave them.
    if (!json.is_object())
        return {};
    auto const found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool IsHttpUrl(std::string const& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Writes text to path through a temporary file that only the owner may read, flushed and then renamed over
// the target, so the file is always whole and never readable by anyone else, not even for a moment.
bool WritePrivateFile(std::filesystem::path const& path, std::string const& text)
{
    std::error_code error;
    // The error is not looked at: if the folder could not be made, the open below fails and
    // reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within one file system. The process id keeps two running copies of the game out of each
    // other's temporary file.
    std::filesystem::path const temporary = path.string() + ".tmp" + std::to_string(::getpid());
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // An older temporary file keeps its mode through O_CREAT; make sure of it.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // write may take fewer bytes than offered. With 10 bytes of text and 4 taken, the next round
    // offers the 6 bytes from offset 4.
    std::size_t written = 0;
    while (ok && written < text.size()) {
        ssize_t const n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename; otherwise a crash could leave the target's name on a
    // file whose contents had not reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    // On failure only the temporary file goes; an earlier session file under the target name stays
    // as it was.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}

BackendManager::OnConnectHandler& BackendManager::OnConnect()
{
    return engine::Runtime::Current().Locals().Get<BackendEvents>().onConnect;
}

std::string BackendManager::BackendUrl()
{
    std::string url = DeploymentSettings::Current().BACKEND_URL;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::filesystem::path BackendManager::SessionPath()
{
    return engine::FileStore::DataFile(kSESSION_FILE);
}

// ---- dependency check ----

void BackendManager::CheckAndFixDependenciesAsync(ResultCallback callback)
{
    // Once the check is complete, the callback runs inside this call, so a caller must be ready
    // for an immediate answer.
    if (m_InitState == kINIT_STATE::Complete) {
        if (callback)
            callback(true);
        return;
    }
    // There is a single slot: a call made during Ing puts its callback in place of the waiting one
    // and joins the check already under way.
    m_ActionOfInitBackend = std::move(callback);
    if (m_InitState == kINIT_STATE::Ing)
        return;
    // No address at all is a build without online services: every request then fails on its own and the
    // game plays on; an address of another kind is a broken deployment. The session file is small, so it
    // is read here; the answer still comes from the frame's hand-over, never inside this call.
    std::string const url = BackendUrl();
    std::filesystem::path const sessionPath = SessionPath();
    // A data folder that cannot be written only means the session is not kept: the save reports that
    // folder's trouble to the player itself.
    if (!url.empty() && !IsHttpUrl(url)) {
        engine::Log::Warning("The backend cannot be used: its address is not an http(s) address");
        // The state stays None, so a later call checks again. If such a call has moved it to Ing
        // before this post runs, the post leaves the callback alone and LateUpdate answers it.
        engine::Ref<BackendManager> self(this);
        engine::Runtime::Current().Dispatcher().Post([self] {
            if (BackendManager* manager = self.Get(); manager && manager->m_InitState == kINIT_STATE::None)
                if (ResultCallback action = std::exchange(manager->m_ActionOfInitBackend, nullptr))
                    action(false);
        });
        return;
    }
    // A session that cannot be read is no session: the player signs in anew.
    m_LoadedSession = nullptr;
    // With exceptions off, malformed text parses to a discarded value, for which TextOf returns
    // empty strings. A session missing either its token or its uid is ignored as a whole.
    if (auto text = engine::FileStore::ReadAll(sessionPath)) {
        engine::Json session = engine::Json::parse(*text, nullptr, false);
        if (!TextOf(session, "token").empty() && !TextOf(session, "uid").empty())
            m_LoadedSession = std::move(session);
    }
    m_InitState = kINIT_STATE::Ing;
}

// Second half of the dependency check: it acts only in state Ing, so it does its work once for
// each check and returns at once on other frames.
void BackendManager::LateUpdate()
{
    if (m_InitState != kINIT_STATE::Ing)
        return;
    // Without a kept session no user is set, yet the answer below is still true: it says that the
    // check is done, not that somebody is signed in.
    if (m_LoadedSession.is_object()) {
        m_Token = TextOf(m_LoadedSession, "token");
        SetUser(m_LoadedSession);
    }
    m_LoadedSession = nullptr;
    // Complete is set and the callback taken out of its slot before it runs, so a callback that
    // calls the check again gets its answer at once and does not disturb this one.
    m_InitState = kINIT_STATE::Complete;
    if (ResultCallback action = std::exchange(m_ActionOfInitBackend, nullptr))
        action(true);
}

void BackendManager::Initialization()
{
    // AuthenticatePlayGames answers false while this flag is unset.
    m_IsPlayGamesActive = true;
}

// ---- requests ----

engine::HttpClient& BackendManager::Http()
{
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    return *m_Http;
}

// The token and address are read when the request is built, not when the reply arrives. A callback
// gets the response together with its parsed body, which is null when the body is not JSON, so
// TextOf can be used on it without further checks.
void BackendManager::Send(Method method, std::string const& route, std::string body, bool withToken, ReplyCallback callback)
{
    engine::HttpRequest request;
    request.method = method;
    request.url = BackendUrl() + route;
    request.body = std::move(body);
    if (method == Method::Post || method == Method::Put)
        request.contentType = "application/json";
    // With no token the request still goes out, just without the header; callers that need a
    // session test for it themselves.
    if (withToken && !m_Token.empty())
        request.headers.emplace_back("Authorization", "Bearer " + m_Token);
    engine::Ref<BackendManager> self(this);
    Http().Send(std::move(request), [self, callback = std::move(callback)](engine::HttpResponse const& response) {
        // The callbacks built in this class capture this directly. They may do so because nothing
        // past this line runs once the manager is gone.
        if (!self.Get())
            return;
        engine::Json reply = engine::Json::parse(response.body, nullptr, false);
        if (reply.is_discarded())
            reply = nullptr;
        if (callback)
            callback(response, reply);
    });
}

void BackendManager::SetUser(engine::Json const& reply)
{
    User user;
    user.uid = TextOf(reply, "uid");
    auto const anonymous = reply.find("anonymous");
    // Only a JSON false makes the user non-anonymous. A missing field, or the text "false", counts
    // as anonymous.
    user.anonymous = anonymous == reply.end() || !anonymous->is_boolean() || anonymous->get<bool>();
    if (auto const providers = reply.find("providers"); providers != reply.end() && providers->is_array())
        for (auto const& provider : *providers)
            if (provider.is_string())
                user.providers.push_back(provider.get<std::string>());
    m_User = std::move(user);
}

// Both fields are tested before anything changes, so an incomplete reply leaves the current user,
// token and session file untouched.
bool BackendManager::TakeSession(engine::Json const& reply)
{
    if (TextOf(reply, "token").empty() || TextOf(reply, "uid").empty())
        return false;
    m_Token = TextOf(reply, "token");
    SetUser(reply);
    StoreSession();
    return true;
}

void BackendManager::StoreSession() const
{
    if (!m_User || m_Token.empty())
        return;
    // These keys are the ones TextOf and SetUser look up when the file is read at the next start;
    // a key renamed on one side alone would lose that value.
    engine::Json session = engine::Json::object();
    session["uid"] = m_User->uid;
    session["token"] = m_Token;
    session["anonymous"] = m_User->anonymous;
    session["providers"] = m_User->providers;
    // The session outlives the run only when it could be kept safely; this run goes on either way.
    if (!WritePrivateFile(SessionPath(), session.dump()))
        engine::Log::Warning("The sign-in could not be kept in the data folder; the next start signs in anew");
}

void BackendManager::ForgetSession()
{
    m_User.reset();
    m_Token.clear();
    m_Topics.clear();
    // Changes not sent yet belonged to the session that ends.
    m_TopicChanges.clear();
    // Cleared so that SetPushable(true) for the next user is not taken for a repeat and skipped. A
    // topic change already on its way still ends normally: its reply finds the queue empty and
    // clears the in-flight flag.
    m_IsPush = false;
    engine::FileStore::Delete(SessionPath());
}

// Asks the backend whether the kept token still stands and refreshes the user from the reply. With
// no session the callback gets false inside this call, without a request. The token itself is not
// replaced.
void BackendManager::ReloadUser(ResultCallback callback)
{
    if (!m_User || m_Token.empty()) {
        callback(false);
        return;
    }
    Send(Method::Get, "/auth/user", {}, true, [this, callback = std::move(callback)](engine::HttpResponse const& response, engine::Json const& reply) {
        // The uid must match the current user's, so a reply about somebody else does not overwrite
        // the record.
        if (response.Ok() && TextOf(reply, "uid") == GetUUID()) {
            SetUser(reply);
            StoreSession();
            callback(true);
            return;
        }
        // A revoked or unknown token is no session any more; a network fault leaves it for the next try.
        if (response.error == engine::HttpResponse::Error::Status && response.status == 401)
            ForgetSession();
        callback(false);
    });
}

// Marks the span of a sign-in or link exchange: the flows below raise true before their first step
// and false just before their own callback. A new early exit needs its own false, or listeners
// would go on seeing the exchange as running.
void BackendManager::ExecuteConnectedDBCallback(bool connected)
{
    if (!OnConnect().Empty())
        OnConnect().Raise(connected);
}

// ---- sign-in ----

void BackendManager::SignInGuest(AuthCallback callback)
{
    // A session that reloads is reused, so no second guest account is requested and OnConnect is
    // not raised.
    ReloadUser([this, callback = std::move(callback)](bool reloaded) {
        if (reloaded) {
            callback(kAUTH_STATE::Success);
            return;
        }
        ExecuteConnectedDBCallback(true);
        Send(Method::Post, "/auth/guest", {}, false, [this, callback](engine::HttpResponse const& response, engine::Json const& reply) {
            ExecuteConnectedDBCallback(false);
            // Ok is tested first, so a refused reply never reaches TakeSession.
            callback(response.Ok() && TakeSession(reply) ? kAUTH_STATE::Success : kAUTH_STATE::Failure);
        });
    });
}

// Tries the kept session first, then authentication, the server code and the backend, each step
// starting from the answer of the one before. A refused authentication ends in Cancel; a missing
// code or a failed exchange ends in Failure.
void BackendManager::SignInWithPlayGames(AuthCallback callback)
{
    ReloadUser([this, callback = std::move(callback)](bool reloaded) {
        if (reloaded) {
            callback(kAUTH_STATE::Success);
            return;
        }
        ExecuteConnectedDBCallback(true);
        AuthenticatePlayGames([this, callback](bool authenticated) {
            if (!authenticated) {
                ExecuteConnectedDBCallback(false);
                callback(kAUTH_STATE::Cancel);
                return;
            }
            StartRoutine(RequestLoginPlayGames([this, callback](std::optional<std::string> code) {
                if (!code) {
                    ExecuteConnectedDBCallback(false);
                    callback(kAUTH_STATE::Failure);
                    return;
                }
                SignInWithCode(*code, callback);
            }));
        });
    });
}

// Sent without the token, since the code identifies the player; the reply brings the new session's
// token and uid.
void BackendManager::SignInWithCode(std::string const& code, AuthCallback callback)
{
    engine::Json body = engine::Json::object();
    body["provider"] = kPROVIDER_PLAY_GAMES;
    body["code"] = code;
    Send(Method::Post, "/auth/provider/signin", body.dump(), false, [this, callback = std::move(callback)](engine::HttpResponse const& response, engine::Json const& reply) {
        ExecuteConnectedDBCallback(false);
        callback(response.Ok() && TakeSession(reply) ? kAUTH_STATE::Success : kAUTH_STATE::Failure);
    });
}

void BackendManager::AuthenticatePlayGames(ResultCallback callback)
{
    // The platform answers on a later frame, as a real client does.
    bool const authenticated = m_IsPlayGamesActive && m_PlayGamesMode != kPLAY_GAMES_MODE::Refuse;
    // The result was fixed above, so a change of mode before the post runs does not alter this
    // answer.
    engine::Ref<BackendManager> self(this);
    engine::Runtime::Current().Dispatcher().Post([self, callback = std::move(callback), authenticated] {
        if (self.Get())
            callback(authenticated);
    });
}

void BackendManager::RequestServerCode(std::function<void(std::string)> onCode)
{
    switch (m_PlayGamesMode) {
    case kPLAY_GAMES_MODE::NeverAnswer:
    case kPLAY_GAMES_MODE::Refuse:
        // onCode is not called in these modes; the time limit in RequestLoginPlayGames is what
        // ends the wait.
        return;
    case kPLAY_GAMES_MODE::EmptyCode:
        engine::Runtime::Current().Dispatcher().Post([onCode = std::move(onCode)] { onCode({}); });
        return;
    case kPLAY_GAMES_MODE::Succeed:
        break;
    }
    engine::Json body = engine::Json::object();
    body["provider"] = kPROVIDER_PLAY_GAMES;
    body["player"] = m_PlayGamesPlayer;
    Send(Method::Post, "/dev/provider/code", body.dump(), false, [onCode = std::move(onCode)](engine::HttpResponse const& response, engine::Json const& reply) {
        // The client's answer carries an empty code when it has none to give.
        onCode(response.Ok() ? TextOf(reply, "code") : std::string());
    });
}

engine::Routine BackendManager::RequestLoginPlayGames(CodeCallback callback)
{
    struct Pending {
        bool complete { false };
        std::string code;
    };
    // Shared with the answer's callback because the routine may end at its limit first; a late
    // answer then writes into a record that still exists and that nobody reads.
    auto pending = std::make_shared<Pending>();
    float limit = kSERVER_CODE_LIMIT_SECONDS;
    RequestServerCode([pending](std::string code) {
        pending->code = std::move(code);
        pending->complete = true;
    });
    for (;;) {
        if (pending->complete) {
            if (pending->code.empty())
                callback(std::nullopt);
            else
                callback(pending->code);
            co_return;
        }
        co_await engine::NextFrame {};
        // Counts down in frame time: with 0.5 seconds left, a frame of 0.6 brings the limit to
        // -0.1 and the callback gets no code.
        limit -= engine::Time::DeltaTime();
        if (limit < 0) {
            callback(std::nullopt);
            co_return;
        }
    }
}

// ---- link and sign-out ----

void BackendManager::LinkWithPlayGames(ResultCallback callback)
{
    ExecuteConnectedDBCallback(true);
    AuthenticatePlayGames([this, callback = std::move(callback)](bool authenticated) {
        if (!authenticated) {
            ExecuteConnectedDBCallback(false);
            callback(false);
            return;
        }
        StartRoutine(RequestLoginPlayGames([this, callback](std::optional<std::string> code) {
            // The user may have signed out during the frames spent waiting for the code, so the
            // session is tested here, just before it is needed.
            if (!code || !m_User || m_Token.empty()) {
                ExecuteConnectedDBCallback(false);
                callback(false);
                return;
            }
            RequestLinkAccount(*code, callback);
        }));
    });
}

void BackendManager::RequestLinkAccount(std::string const& code, ResultCallback callback)
{
    engine::Json body = engine::Json::object();
    body["provider"] = kPROVIDER_PLAY_GAMES;
    body["code"] = code;
    // Copied now to compare with the reply. If user A asks for the link and B is signed in when
    // A's reply comes, the callback still reports A's link, but B's record and file stay
    // unchanged.
    std::string const uid = GetUUID();
    Send(Method::Post, "/auth/provider/link", body.dump(), true, [this, uid, callback = std::move(callback)](engine::HttpResponse const& response, engine::Json const& reply) {
        ExecuteConnectedDBCallback(false);
        // A reply for a user who signed out meanwhile changes nothing here.
        bool const linked = response.Ok() && !uid.empty() && TextOf(reply, "uid") == uid;
        if (linked && GetUUID() == uid) {
            SetUser(reply);
            StoreSession();
        }
        callback(linked);
    });
}

void BackendManager::SignOut()
{
    // The request has to be built before ForgetSession clears the token it carries. The local
    // sign-out does not wait for the reply; a failure is only logged.
    if (!m_Token.empty())
        Send(Method::Post, "/auth/signout", {}, true, [](engine::HttpResponse const& response, engine::Json const&) {
            if (!response.Ok())
                engine::Log::Warning("The backend did not confirm the sign-out: ", response.message);
        });
    ForgetSession();
}

// ---- messaging ----

void BackendManager::SetPushable(bool isActive)
{
    if (isActive == m_IsPush)
        return;
    auto& languages = Varnock::LocalizationSettings::Instance();
    // Every listed language is unsubscribed first, so a topic left from an earlier language does
    // not linger. With three languages, switching on queues three deletions and then one
    // subscription.
    if (!m_Token.empty())
        for (auto const& language : languages.GetLanguageDataList())
            SendTopicChange(Method::Delete, "/messaging/topics/" + engine::HttpRequest::PercentEncode(language.m_Language));
    m_Topics.clear();
    m_IsPush = isActive;
    if (!isActive)
        return;
    std::string const topic = languages.GetCurrentLanguage();
    m_Topics.push_back(topic);
    if (m_Token.empty()) {
        engine::Log::Warning("Notifications cannot be subscribed without a sign-in");
        return;
    }
    SendTopicChange(Method::Put, "/messaging/topics/" + engine::HttpRequest::PercentEncode(topic));
}

// Changes go out one at a time in the order they were queued. Sent side by side, the deletion of
// the current language's topic could arrive after its subscription and undo it.
void BackendManager::SendTopicChange(Method method, std::string route)
{
    m_TopicChanges.push_back({ method, std::move(route) });
    if (!m_IsTopicChangeSent)
        SendNextTopicChange();
}

void BackendManager::SendNextTopicChange()
{
    // The flag means a change is in flight. Clearing it on an empty queue lets the next
    // SendTopicChange start the chain again.
    m_IsTopicChangeSent = !m_TopicChanges.empty();
    if (!m_IsTopicChangeSent)
        return;
    TopicChange change = std::move(m_TopicChanges.front());
    m_TopicChanges.pop_front();
    // Every transfer ends, by its answer, an error or its time limit, so the next change always follows.
    engine::Ref<BackendManager> self(this);
    // The outcome is not examined: a failed change is not repeated, and the queue moves on.
    Send(change.method, change.route, {}, true, [self](engine::HttpResponse const&, engine::Json const&) {
        if (BackendManager* backend = self.Get())
            backend->SendNextTopicChange();
    });
}

// ---- analytics ----

engine::Json BackendManager::TypedParameters(std::map<std::string, std::string> const& parameters)
{
    engine::Json params = engine::Json::object();
    for (auto const& [key, text] : parameters) {
        char const* begin = text.data();
        char const* end = begin + text.size();
        std::int64_t integer = 0;
        // The whole text must be a number: "12" becomes 12, while "12a" stops early and remains
        // text. A whole number too large for 64 bits fails here and is tried as a double.
        if (auto const [last, error] = std::from_chars(begin, end, integer); !text.empty() && error == std::errc {} && last == end) {
            params[key] = integer;
            continue;
        }
        double number = 0;
        // "1.5" and "1e3" become numbers here. "inf" and "nan" parse as well but stay text,
        // because JSON has no such numbers.
        if (auto const [last, error] = std::from_chars(begin, end, number); !text.empty() && error == std::errc {} && last == end && std::isfinite(number)) {
            params[key] = number;
            continue;
        }
        params[key] = text;
    }
    return params;
}

void BackendManager::Event(std::string const& eventName, std::map<std::string, std::string> const& parameters)
{
    // Without consent or a session the event is dropped, not kept for later.
    if (!m_IsAnalyticsConsent || m_Token.empty())
        return;
    engine::Json body = engine::Json::object();
    body["name"] = eventName;
    body["params"] = TypedParameters(parameters);
    Send(Method::Post, "/analytics/events", body.dump(), true, [eventName](engine::HttpResponse const& response, engine::Json const&) {
        if (!response.Ok())
            engine::Log::Warning("The analytics event '", eventName, "' was not taken: ", response.message);
    });
}

// ---- life ----

void BackendManager::DisposeObject()
{
    // The handlers live in the runtime's locals and would otherwise outlast this manager.
    OnConnect().Clear();
    SingletonGameObject::DisposeObject();
}

void BackendManager::OnDestroy()
{
    // The client's worker posts to the dispatcher, so it goes before the runtime does.
    m_Http.reset();
}
