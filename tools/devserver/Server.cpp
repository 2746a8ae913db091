/*
 * Answers a game client's HTTP calls with JSON and serves static files from the same port. Bind
 * loads the settings, opens the storage, registers the handlers and binds the port, so it has to
 * run before Listen; Start does both, with Listen on a second thread. A request passes through a
 * wrapper into a Routes method, which typically parses the body, turns the bearer token into a
 * Caller, checks its kind and calls Storage. Handlers refuse by throwing an ApiError, which the
 * wrapper turns into a status and an error object. They share the server's storage, settings and
 * public address.
 */
#include "Server.h"

#include "Crypto.h"
#include "StaticFiles.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace devserver {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

// The one provider TakeCode and ProviderCode accept. Codes and links also go to Storage under this
// name, so after a change the stored ones would carry a different name.
constexpr char const* kPROVIDER = "playgames";

// Wall-clock milliseconds since the Unix epoch. A steady clock would not do: the values are handed
// to the database and must still compare correctly after a restart.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A refusal: the HTTP status and the error object of the reply.
struct ApiError {
    int status;
    std::string code;
    std::string message;
};

void SendJson(httplib::Response& res, int status, std::string const& text)
{
    res.status = status;
    res.set_content(text, "application/json");
}

void SendError(httplib::Response& res, ApiError const& error)
{
    // A brace list whose items are all pairs starting with a string becomes a JSON object, so this
    // yields {"error":{"code":"not-found","message":"..."}}.
    SendJson(res, error.status, Json { { "error", { { "code", error.code }, { "message", error.message } } } }.dump());
}

// Reads the file byte for byte. A file that cannot be opened gives nullopt, while an empty one
// gives an empty string.
std::optional<std::string> ReadText(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement containing the pattern is not
    // expanded again: "a" to "aa" in "aba" matches at 0, resumes at 2, matches at 3 and ends with
    // "aabaa". The pattern must not be empty, because an empty one matches at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

Json ParseObject(std::string const& body)
{
    // The last argument turns parse exceptions off; bad text, an empty body included, comes back
    // as a discarded value. Arrays and bare values parse but are refused with the same error.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw ApiError { 400, "malformed-json", "the body must be a JSON object" };
    return json;
}

// A whole number in [low, high] under key, or a refusal naming the key.
std::int64_t WholeNumber(Json const& body, char const* key, std::int64_t low, std::int64_t high)
{
    auto const it = body.find(key);
    // Judged by how the number is written: 3 passes, 3.0 is stored as floating point and is
    // refused.
    if (it == body.end() || !it->is_number_integer())
        throw ApiError { 400, "invalid-argument", std::string("\"") + key + "\" must be a whole number" };
    bool inRange = false;
    std::int64_t value = 0;
    // The parser keeps non-negative integers as unsigned 64-bit values, so the upper bound is
    // compared before the cast. With high 2147483647, an input of 18446744073709551615 fails here;
    // cast first, it would turn into -1 and could pass a negative low. This needs a high that is
    // not negative.
    if (it->is_number_unsigned()) {
        auto const u = it->get<std::uint64_t>();
        inRange = u <= std::uint64_t(high) && std::int64_t(u) >= low;
        value = inRange ? std::int64_t(u) : 0;
    } else {
        value = it->get<std::int64_t>();
        inRange = value >= low && value <= high;
    }
    if (!inRange)
        throw ApiError { 400, "out-of-range", std::string("\"") + key + "\" must lie between " + std::to_string(low) + " and " + std::to_string(high) };
    return value;
}

// True for 1 to maxSize bytes of letters, digits, '_' and the characters in extra. The size counts
// bytes, not characters. The loop takes unsigned char because std::isalnum is undefined for
// negative values.
bool IsNameText(std::string const& text, std::size_t maxSize, std::string_view extra)
{
    if (text.empty() || text.size() > maxSize)
        return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_' && extra.find(char(c)) == std::string_view::npos)
            return false;
    return true;
}

// A plain address: local@domain with a dotted domain, no spaces, quotes or comments. Surrounding blanks
// are dropped; the address is kept in lower case so one mailbox is stored once.
std::optional<std::string> NormaliseEmail(std::string text)
{
    auto const blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    text.erase(0, start);
    // Tested after trimming, so surrounding blanks do not count towards the 254 bytes.
    if (text.size() > 254)
        return std::nullopt;
    auto const at = text.find('@');
    // The position of '@' equals the length of the local part, so 0 means an empty one and 65 one
    // byte too many. The second search refuses another '@'.
    if (at == std::string::npos || at == 0 || at > 64 || text.find('@', at + 1) != std::string::npos)
        return std::nullopt;
    std::string const local = text.substr(0, at);
    std::string const domain = text.substr(at + 1);
    static constexpr std::string_view kLOCAL_EXTRA = ".!#$%&'*+/=?^_`{|}~-";
    for (unsigned char c : local)
        if (!std::isalnum(c) && kLOCAL_EXTRA.find(char(c)) == std::string_view::npos)
            return std::nullopt;
    // Dots may only separate: ".a", "a." and "a..b" are all refused. The '@' test above guarantees
    // that local is not empty, which front and back rely on.
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos)
        return std::nullopt;
    std::vector<std::string> labels;
    std::stringstream parts(domain);
    for (std::string label; std::getline(parts, label, '.');)
        labels.push_back(label);
    // std::getline yields no empty last label, so "example.com." splits into just "example" and
    // "com" and the closing dot needs its own test. An empty domain has no labels and stops at the
    // size test, before back() is reached.
    if (labels.size() < 2 || domain.back() == '.')
        return std::nullopt;
    for (auto const& label : labels) {
        // An empty label comes from a leading or doubled dot: "a..com" splits into "a", "" and
        // "com". The empty test must stay first, since front and back need a character.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return std::nullopt;
        for (unsigned char c : label)
            if (!std::isalnum(c) && c != '-')
                return std::nullopt;
    }
    auto const& top = labels.back();
    // The last label must be at least two letters, which also turns away purely numeric hosts.
    if (top.size() < 2 || !std::all_of(top.begin(), top.end(), [](unsigned char c) { return std::isalpha(c); }))
        return std::nullopt;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}

// Who sent a request.
struct Caller {
    // Nobody means that no Authorization header was sent. A header with a bad token never yields
    // Nobody, because Identify throws for it.
    enum class Kind { Nobody, Player, Developer } kind { Kind::Nobody };
    // Hash of the bearer token, set for players and developers; SignOut and ProviderLink use it to
    // find the session again.
    std::string tokenHash;
    // Filled only for Kind::Player.
    User user;
};

// The request handlers, nested in Server so that they reach its private members. One instance
// serves all pool threads at once, so a field added here would be shared between concurrent
// requests and need its own locking. The reference requires the Server to outlive its HTTP
// handlers.
struct Server::Routes {
    Server& server;

    // Dereferences a pointer that is null until Bind has opened the database.
    Storage& Db() { return *server.m_Storage; }
    ServerSettings const& Settings() { return server.m_Settings; }

    // Tells who is calling without demanding a sign-in: no header gives Nobody, and the handler
    // decides whether that is enough. A malformed, unknown or revoked token is refused with 401
    // instead of being treated as no token.
    Caller Identify(httplib::Request const& req)
    {
        Caller caller;
        auto const header = req.get_header_value("Authorization");
        if (header.empty())
            return caller;
        // "Bearer " is seven characters long, so a header of that size holds no token; the same
        // seven are cut off below.
        if (!header.starts_with("Bearer ") || header.size() <= 7)
            throw ApiError { 401, "invalid-token", "the Authorization header must be \"Bearer <token>\"" };
        // Sessions are looked up by hash, so the plain token is not passed to Storage.
        caller.tokenHash = Sha256Hex(std::string_view(header).substr(7));
        if (auto user = Db().UserByToken(caller.tokenHash)) {
            caller.kind = Caller::Kind::Player;
            caller.user = std::move(*user);
            return caller;
        }
        // An empty setting switches the developer token off.
        if (!Settings().developerTokenSha256.empty() && SameText(caller.tokenHash, Settings().developerTokenSha256)) {
            caller.kind = Caller::Kind::Developer;
            return caller;
        }
        throw ApiError { 401, "invalid-token", "the token is unknown or was revoked" };
    }

    // Returns a reference into the caller passed in, so that Caller must be a named variable which
    // outlives the result; a temporary from Identify would leave it dangling after the statement.
    // No token gives 401, a developer token 403.
    User const& RequirePlayer(Caller const& caller)
    {
        if (caller.kind == Caller::Kind::Nobody)
            throw ApiError { 401, "unauthenticated", "sign in first" };
        if (caller.kind != Caller::Kind::Player)
            throw ApiError { 403, "permission-denied", "only a player may do this" };
        return caller.user;
    }

    // The counterpart for developer routes: no token gives 401, a player's token 403. It returns
    // nothing, so a temporary Caller will do.
    void RequireDeveloper(Caller const& caller)
    {
        if (caller.kind == Caller::Kind::Nobody)
            throw ApiError { 401, "unauthenticated", "a developer token is needed" };
        if (caller.kind != Caller::Kind::Developer)
            throw ApiError { 403, "permission-denied", "only a developer may do this" };
    }

    // A body that names a user names the caller; the caller alone is ever acted for.
    void CheckNamedUser(Json const& body, User const& user)
    {
        auto const it = body.find("UUID");
        if (it == body.end())
            return;
        if (!it->is_string())
            throw ApiError { 400, "invalid-argument", "\"UUID\" must be text" };
        // An absent or empty "UUID" passes; any other text has to equal the id of the signed-in
        // user.
        if (!it->get<std::string>().empty() && it->get<std::string>() != user.id)
            throw ApiError { 403, "permission-denied", "the body names another user" };
    }

    // The user object shared by the account replies. It holds no token; NewSession adds one for
    // the calls that create a session.
    static Json UserJson(User const& user)
    {
        return { { "uid", user.id }, { "anonymous", user.anonymous }, { "providers", user.providers } };
    }

    // The reply carries the plain token, while Storage received only its hash, so the client has
    // to keep it: it cannot be read back later.
    std::string NewSession(User const& user, std::string const& token)
    {
        Json reply = UserJson(user);
        reply["token"] = token;
        return reply.dump();
    }

    // Accounts.

    void Guest(httplib::Request const&, httplib::Response& res)
    {
        std::string const id = RandomHex(16);
        std::string const token = RandomHex(32);
        // The account and its first session are created in one call. The reply is then built from
        // the values already known here, anonymous and without providers, instead of reading the
        // user back.
        Db().CreateUser(id, Sha256Hex(token), NowMs());
        SendJson(res, 200, NewSession(User { id, true, {} }, token));
    }

    void CurrentUser(httplib::Request const& req, httplib::Response& res)
    {
        Caller const caller = Identify(req);
        SendJson(res, 200, UserJson(RequirePlayer(caller)).dump());
    }

    void SignOut(httplib::Request const& req, httplib::Response& res)
    {
        Caller const caller = Identify(req);
        RequirePlayer(caller);
        // Revokes by the hash of the token that came with this request, not by user id.
        Db().RevokeToken(caller.tokenHash);
        SendJson(res, 200, "{}");
    }

    // Checks the request, exchanges the one-time code for the provider's subject and returns it.
    // Both fields are checked before Storage is asked, so a badly formed request does not use up a
    // code. Callers should finish their own checks first for the same reason.
    std::string TakeCode(Json const& body)
    {
        auto const provider = body.value("provider", std::string());
        if (provider != kPROVIDER)
            throw ApiError { 400, "unknown-provider", std::string("the provider must be \"") + kPROVIDER + "\"" };
        auto const it = body.find("code");
        if (it == body.end() || !it->is_string() || it->get<std::string>().empty())
            throw ApiError { 400, "invalid-argument", "\"code\" must be text" };
        // The code is looked up by hash, and the current time lets Storage judge its expiry.
        // Unknown, used and expired codes all lead to the same 401.
        auto subject = Db().TakeProviderCode(Sha256Hex(it->get<std::string>()), provider, NowMs());
        if (!subject)
            throw ApiError { 401, "invalid-code", "the sign-in code is unknown, used or expired" };
        return *subject;
    }

    void ProviderSignIn(httplib::Request const& req, httplib::Response& res)
    {
        Json const body = ParseObject(req.body);
        std::string const subject = TakeCode(body);
        std::string const token = RandomHex(32);
        std::string const tokenHash = Sha256Hex(token);
        Db().SignInWithProvider(kPROVIDER, subject, RandomHex(16), tokenHash, NowMs());
        // Which user the subject belongs to is settled inside Storage, so the user is read back
        // through the session just created. The dereference relies on that session existing.
        SendJson(res, 200, NewSession(*Db().UserByToken(tokenHash), token));
    }

    void ProviderLink(httplib::Request const& req, httplib::Response& res)
    {
        Caller const caller = Identify(req);
        // Comes before TakeCode, so a request without a valid player session does not cost a code.
        User const& user = RequirePlayer(caller);
        Json const body = ParseObject(req.body);
        std::string const subject = TakeCode(body);
        switch (Db().Link(user.id, kPROVIDER, subject)) {
        case LinkResult::Linked:
        // Linking the same account again counts as success and gets the same reply as the first
        // time.
        case LinkResult::AlreadyLinked:
            // Read again because caller.user was loaded before the link and does not list the new
            // provider.
            SendJson(res, 200, UserJson(*Db().UserByToken(caller.tokenHash)).dump());
            return;
        case LinkResult::InUseByOther:
            throw ApiError { 409, "credential-already-in-use", "this game-services account belongs to another user" };
        case LinkResult::UserHasOther:
            throw ApiError { 409, "provider-already-linked", "this user is linked to another game-services account" };
        case LinkResult::NoUser:
            // The token was valid a moment ago but the user has gone since; this falls through to
            // the 401 below.
            break;
        }
        throw ApiError { 401, "unauthenticated", "the user no longer exists" };
    }

    // The development game-services provider: hands out one-time codes for a named player account.
    void ProviderCode(httplib::Request const& req, httplib::Response& res)
    {
        // Answers 404, as for a route that does not exist, when the setting is off.
        if (!Settings().developmentProvider)
            throw ApiError { 404, "not-found", "the development provider is off" };
        Json const body = ParseObject(req.body);
        if (body.value("provider", std::string()) != kPROVIDER)
            throw ApiError { 400, "unknown-provider", std::string("the provider must be \"") + kPROVIDER + "\"" };
        auto const it = body.find("player");
        if (it == body.end() || !it->is_string() || !IsNameText(it->get<std::string>(), 64, "-."))
            throw ApiError { 400, "invalid-argument", "\"player\" must be 1 to 64 letters, digits, '_', '-' or '.'" };
        std::string const code = RandomHex(16);
        // Only the hash is stored, while the plain code goes back in the reply. The expiry is an
        // absolute time in milliseconds: a setting of 60 seconds adds 60 * 1000 = 60000 to the
        // present.
        Db().AddProviderCode(Sha256Hex(code), kPROVIDER, it->get<std::string>(), NowMs() + Settings().providerCodeSeconds * 1000);
        SendJson(res, 200, Json { { "code", code } }.dump());
    }

    // Callable functions.

    void Function(httplib::Request const& req, httplib::Response& res)
    {
        // matches[0] is the whole path; [1] is the segment captured by the route's pattern.
        std::string const name = req.matches[1];
        // ServerData is not given the request, so it answers with or without a token. The other
        // functions check the caller themselves.
        if (name == "onGetServerData")
            return ServerData(res);
        if (name == "ranking")
            return Ranking(req, res);
        if (name == "user")
            return UserFunction(req, res);
        if (name == "uploadServerPlatformData")
            return UploadPlatformData(req, res);
        throw ApiError { 404, "not-found", "no function named \"" + name + "\"" };
    }

    void ServerData(httplib::Response& res)
    {
        std::string text = Db().Config().value_or("{}");
        // The stored configuration keeps the placeholder and the address is filled in for each
        // reply, so it follows a changed port or public address. Bind has stripped trailing
        // slashes, so "${PUBLIC_URL}/AOS/" gets exactly one.
        ReplaceAll(text, "${PUBLIC_URL}", server.m_PublicUrl);
        SendJson(res, 200, text);
    }

    // Accepts the whole 32-bit range so that an unused number, such as 7, reaches the handler's
    // own "unknown-api-type" refusal. Only a missing, non-integer or larger value is refused here.
    static std::int64_t ApiType(Json const& body)
    {
        return WholeNumber(body, "API_TYPE", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    }

    void Ranking(httplib::Request const& req, httplib::Response& res)
    {
        Json const body = ParseObject(req.body);
        std::int64_t const type = ApiType(body);
        // Runs for every type, so a bad token is refused even for the list in type 2, while a
        // request without a token may read it.
        Caller const caller = Identify(req);
        if (type == 1) {
            User const& user = RequirePlayer(caller);
            CheckNamedUser(body, user);
            std::int64_t const character = WholeNumber(body, "CHAR_INDEX", 0, std::numeric_limits<std::int32_t>::max());
            // Limits the votes of a single request, not a user's total. Loading the settings
            // ensures a cap of at least 1, so the range is not empty.
            std::int64_t const count = WholeNumber(body, "COUNT", 1, Settings().voteCountCap);
            // Filled in by Vote and read only when the votes were counted.
            std::int64_t total = 0;
            switch (Db().Vote(user.id, character, count, total)) {
            case VoteResult::Counted:
                SendJson(res, 200, Json { { "CHAR_CODE", character }, { "VOTE_COUNT", total } }.dump());
                return;
            case VoteResult::UnknownCharacter:
                throw ApiError { 404, "unknown-character", "no ranked character " + std::to_string(character) };
            case VoteResult::NoUser:
                break;
            }
            throw ApiError { 401, "unauthenticated", "the user no longer exists" };
        }
        if (type == 2) {
            // Starts as an array so that an empty ranking is sent as [] and not as null.
            Json list = Json::array();
            for (auto const& entry : Db().Ranking())
                list.push_back({ { "CHAR_CODE", entry.charCode }, { "RANK", entry.rank }, { "VOTE_COUNT", entry.votes } });
            SendJson(res, 200, list.dump());
            return;
        }
        if (type == 98) {
            RequireDeveloper(caller);
            std::int64_t const votes = Db().RebuildRanking();
            // The ranking is read after the rebuild, so the number of characters describes the new
            // state.
            SendJson(res, 200, Json { { "CHARACTERS", Db().Ranking().size() }, { "VOTE_COUNT", votes } }.dump());
            return;
        }
        throw ApiError { 400, "unknown-api-type", "\"ranking\" has no API_TYPE " + std::to_string(type) };
    }

    void UserFunction(httplib::Request const& req, httplib::Response& res)
    {
        Json const body = ParseObject(req.body);
        std::int64_t const type = ApiType(body);
        // Checked before the caller, so an unknown type gets 400 even without a token. Type 1
        // deletes the caller's own account.
        if (type != 1)
            throw ApiError { 400, "unknown-api-type", "\"user\" has no API_TYPE " + std::to_string(type) };
        Caller const caller = Identify(req);
        User const& user = RequirePlayer(caller);
        CheckNamedUser(body, user);
        Db().DeleteUser(user.id);
        SendJson(res, 200, "{}");
    }

    void UploadPlatformData(httplib::Request const& req, httplib::Response& res)
    {
        // The developer check precedes parsing, so other callers learn nothing about the body.
        RequireDeveloper(Identify(req));
        Json const body = ParseObject(req.body);
        std::string const platform = body.value("PLATFORM", std::string());
        if (platform != "AOS" && platform != "IOS")
            throw ApiError { 400, "invalid-argument", "\"PLATFORM\" must be \"AOS\" or \"IOS\"" };
        auto const data = body.find("DATA");
        if (data == body.end() || !data->is_object())
            throw ApiError { 400, "invalid-argument", "\"DATA\" must be a platform record" };
        // Players older than ESSENTIAL_VERSION are sent to URL: a record without one would strand them.
        auto const url = data->find("URL");
        if (url == data->end() || !url->is_string() || url->get<std::string>().empty())
            throw ApiError { 400, "empty-url", "the platform record must carry the store address in \"URL\"" };
        // Optional: absence is accepted, and only a value of the wrong type is refused. The same
        // holds for "VERSION".
        if (auto const essential = data->find("ESSENTIAL_VERSION"); essential != data->end() && !essential->is_number_integer())
            throw ApiError { 400, "invalid-argument", "\"ESSENTIAL_VERSION\" must be a whole number" };
        if (auto const versions = data->find("VERSION"); versions != data->end() && !versions->is_object())
            throw ApiError { 400, "invalid-argument", "\"VERSION\" must be an object" };
        // Json sorts keys by name, so the record is parsed a second time into a type that keeps
        // their order. The checks above already proved that the body parses and contains "DATA",
        // so neither parse nor at() fails here.
        OrderedJson const record = OrderedJson::parse(req.body).at("DATA");
        // The callback maps the current text to the new one. Only the named platform is replaced,
        // and as a whole: with "AOS" and "IOS" present, an "IOS" upload leaves "AOS" as it was,
        // and fields missing from the new record are gone.
        Db().UpdateConfig([&](std::string const& current) {
            OrderedJson config = OrderedJson::parse(current, nullptr, false);
            // A stored text that is not a JSON object is replaced by an empty one, so the upload
            // still succeeds.
            if (config.is_discarded() || !config.is_object())
                config = OrderedJson::object();
            config[platform] = record;
            return config.dump();
        });
        SendJson(res, 200, "{}");
    }

    // E-mail registration; the reply always has the registration reply's shape.
    void Email(httplib::Request const& req, httplib::Response& res)
    {
        // Builds the reply from two separate numbers: the HTTP status and the code in the body.
        // Code 0 means success and adds no error object.
        auto const answer = [&res](int status, int code, std::string const& message) {
            Json reply { { "success", code == 0 } };
            if (code != 0)
                reply["error"] = { { "code", code }, { "message", message } };
            SendJson(res, status, reply.dump());
        };
        Json const body = ParseObject(req.body);
        Caller const caller = Identify(req);
        if (caller.kind != Caller::Kind::Player)
            return answer(401, 401, "sign in first");
        auto const it = body.find("email");
        auto const address = (it != body.end() && it->is_string()) ? NormaliseEmail(it->get<std::string>()) : std::nullopt;
        // A missing, non-text or malformed address is reported with HTTP status 200 and code 1, so
        // clients have to read "success" and not the status alone.
        if (!address)
            return answer(200, 1, "not a valid e-mail address");
        std::int64_t const now = NowMs();
        // The second time opens the window for the hourly limit: 3600 * 1000 = 3600000 ms, one
        // hour, before now. It must stay an hour to match emailPostsPerHour.
        switch (Db().AddEmail(caller.user.id, *address, now, now - 3600 * 1000, Settings().emailPostsPerHour)) {
        case EmailResult::Stored:
        // Posting an address again gets the same success reply as the first time.
        case EmailResult::AlreadyStored:
            return answer(200, 0, "");
        case EmailResult::RateLimited:
            return answer(429, 429, "too many registrations; try again later");
        case EmailResult::NoUser:
            break;
        }
        answer(401, 401, "sign in first");
    }

    // Analytics: {"name", "params": {name: number or text}}.
    void Event(httplib::Request const& req, httplib::Response& res)
    {
        Caller const caller = Identify(req);
        User const& user = RequirePlayer(caller);
        Json const body = ParseObject(req.body);
        auto const name = body.find("name");
        if (name == body.end() || !name->is_string() || !IsNameText(name->get<std::string>(), 40, ""))
            throw ApiError { 400, "invalid-argument", "\"name\" must be 1 to 40 letters, digits or '_'" };
        // Stays an empty object when the body has no "params", so the stored text is valid JSON
        // either way.
        Json params = Json::object();
        if (auto const it = body.find("params"); it != body.end()) {
            if (!it->is_object() || it->size() > 25)
                throw ApiError { 400, "invalid-argument", "\"params\" must be an object of at most 25 parameters" };
            for (auto const& [key, value] : it->items()) {
                if (!IsNameText(key, 40, ""))
                    throw ApiError { 400, "invalid-argument", "parameter names are 1 to 40 letters, digits or '_'" };
                // Booleans, null, arrays and nested objects are refused. The text limit counts
                // bytes, so non-ASCII text reaches it with fewer characters.
                if (!value.is_number() && !(value.is_string() && value.get<std::string>().size() <= 100))
                    throw ApiError { 400, "invalid-argument", "parameter \"" + key + "\" must be a number or a text of at most 100 characters" };
                params[key] = value;
            }
        }
        Db().AddEvent(user.id, name->get<std::string>(), params.dump(), NowMs());
        SendJson(res, 200, "{}");
    }

    void ListTopics(httplib::Request const& req, httplib::Response& res)
    {
        Caller const caller = Identify(req);
        User const& user = RequirePlayer(caller);
        SendJson(res, 200, Json { { "topics", Db().Topics(user.id) } }.dump());
    }

    // The route table takes methods with exactly two parameters, so these two supply the flag for
    // SetTopic.
    void Subscribe(httplib::Request const& req, httplib::Response& res) { SetTopic(req, res, true); }
    void Unsubscribe(httplib::Request const& req, httplib::Response& res) { SetTopic(req, res, false); }

    void SetTopic(httplib::Request const& req, httplib::Response& res, bool subscribed)
    {
        Caller const caller = Identify(req);
        User const& user = RequirePlayer(caller);
        std::string const topic = req.matches[1];
        if (!IsNameText(topic, 64, "-.~%"))
            throw ApiError { 400, "invalid-argument", "a topic is 1 to 64 letters, digits or -_.~%" };
        Db().SetTopic(user.id, topic, subscribed);
        // Sends the full list after the change, so the client need not ask for it separately.
        SendJson(res, 200, Json { { "topics", Db().Topics(user.id) } }.dump());
    }
};

// Only keeps the options; storage and HTTP server do not exist until Bind.
Server::Server(ServerOptions options)
    : m_Options(std::move(options))
{
}

// The serving thread uses the members and must end before they are destroyed; destroying a
// std::thread that is still joinable would also terminate the process.
Server::~Server()
{
    Stop();
}

int Server::Bind()
{
    if (m_Options.dataDir.empty())
        throw std::runtime_error("no data folder given");
    // Comes first because the settings, the token and the default database are all placed in this
    // folder.
    fs::create_directories(m_Options.dataDir);
    fs::path const settingsFile = m_Options.settingsFile.empty() ? m_Options.dataDir / "settings.json" : m_Options.settingsFile;
    m_Settings = ServerSettings::LoadOrCreate(settingsFile, m_Options.dataDir / "developer-token");

    std::string const address = m_Options.database.empty() ? (m_Options.dataDir / "cinestory.sqlite3").string() : m_Options.database;
    m_Storage = std::make_unique<Storage>(OpenDatabase(address));
    m_Storage->Migrate();

    if (!m_Options.seedDir.empty()) {
        auto const config = ReadText(m_Options.seedDir / "ServerConfig.json");
        auto const ranking = ReadText(m_Options.seedDir / "Ranking.json");
        // A missing configuration becomes null and fails the object test below, while a missing
        // ranking becomes an empty list and is accepted. Text that does not parse fails for both.
        Json const configJson = config ? Json::parse(*config, nullptr, false) : Json();
        Json const rankingJson = ranking ? Json::parse(*ranking, nullptr, false) : Json::array();
        // Passing this test also proves that config holds text, which the dereference before
        // seeding relies on.
        if (!configJson.is_object())
            throw std::runtime_error((m_Options.seedDir / "ServerConfig.json").string() + " is missing or not a JSON object");
        std::vector<std::int64_t> characters;
        if (!rankingJson.is_array())
            throw std::runtime_error((m_Options.seedDir / "Ranking.json").string() + " is not a JSON array");
        for (auto const& code : rankingJson) {
            if (!code.is_number_integer())
                throw std::runtime_error((m_Options.seedDir / "Ranking.json").string() + " must list whole numbers");
            characters.push_back(code.get<std::int64_t>());
        }
        // Kept as written, key order included.
        m_Storage->Seed(OrderedJson::parse(*config).dump(), characters);
    }

    m_Http = std::make_unique<httplib::Server>();
    // At least four workers, even for a zero or negative option. A kept-alive connection holds its
    // worker while it is open, so this number bounds how many clients are served at once.
    int const threads = std::max(4, m_Options.threads);
    // The HTTP server takes ownership of the pool returned here.
    m_Http->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    // A larger body is rejected before any handler runs; the 413 case of the error handler words
    // the reply.
    m_Http->set_payload_max_length(m_Settings.maxBodyBytes);
    m_Http->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this each reply waits for the peer's delayed ACK.
    m_Http->set_tcp_nodelay(true);
    m_Http->set_read_timeout(10, 0);
    m_Http->set_write_timeout(10, 0);

    // Every wrapped route holds this one shared instance, which lives as long as the routes do.
    auto routes = std::make_shared<Routes>(Routes { *this });
    using Method = void (Routes::*)(httplib::Request const&, httplib::Response&);
    // Turns a Routes method into an HTTP handler and every expected exception into a JSON reply.
    // ApiError is a plain struct, so the std::exception branch would not catch it. StorageError
    // stands before std::exception so that database trouble gives 503, not 500. Details go to the
    // log, and the client sees only a general text.
    auto const wrap = [routes](Method method) {
        return [routes, method](httplib::Request const& req, httplib::Response& res) {
            try {
                ((*routes).*method)(req, res);
            } catch (ApiError const& error) {
                SendError(res, error);
            } catch (StorageError const& error) {
                std::cerr << "cinestory-server: " << req.method << " " << req.path << ": " << error.what() << "\n";
                SendError(res, { 503, "unavailable", "the database is unavailable; try again" });
            } catch (std::exception const& error) {
                std::cerr << "cinestory-server: " << req.method << " " << req.path << ": " << error.what() << "\n";
                SendError(res, { 500, "internal", "internal error" });
            }
        };
    };
    m_Http->Post("/api/auth/guest", wrap(&Routes::Guest));
    m_Http->Get("/api/auth/user", wrap(&Routes::CurrentUser));
    m_Http->Post("/api/auth/signout", wrap(&Routes::SignOut));
    m_Http->Post("/api/auth/provider/signin", wrap(&Routes::ProviderSignIn));
    m_Http->Post("/api/auth/provider/link", wrap(&Routes::ProviderLink));
    m_Http->Post("/api/dev/provider/code", wrap(&Routes::ProviderCode));
    // The pattern captures one path segment without slashes, which Function reads as matches[1];
    // the topic routes work the same way.
    m_Http->Post(R"(/api/functions/([^/]+))", wrap(&Routes::Function));
    m_Http->Post("/api/promotion/email", wrap(&Routes::Email));
    m_Http->Post("/api/analytics/events", wrap(&Routes::Event));
    m_Http->Get("/api/messaging/topics", wrap(&Routes::ListTopics));
    m_Http->Put(R"(/api/messaging/topics/([^/]+))", wrap(&Routes::Subscribe));
    m_Http->Delete(R"(/api/messaging/topics/([^/]+))", wrap(&Routes::Unsubscribe));

    auto files = std::make_shared<StaticFiles>();
    files->Mount("/AOS/", m_Options.contentDir / "AOS");
    files->Mount("/AOS_VIDEO/", m_Options.contentDir / "AOS_VIDEO");
    files->Mount("/VAD/", m_Options.promotionDir / "VAD");
    files->Mount("/other/", m_Options.promotionDir / "other");
    // Reads m_PublicUrl at request time. It is still empty when this route is registered, but Bind
    // sets it before Listen starts handling requests. The captured pointer keeps the mounts alive.
    m_Http->Get(R"(/(AOS|AOS_VIDEO|VAD|other)/.*)", [files, this](httplib::Request const& req, httplib::Response& res) {
        files->Serve(req, res, m_PublicUrl);
    });

    m_Http->set_error_handler([](httplib::Request const&, httplib::Response& res) {
        // The library also calls this for error statuses set by a handler. A reply that already
        // has a body keeps it, otherwise the specific error objects would be overwritten.
        if (!res.body.empty())
            return;
        switch (res.status) {
        case 404: SendError(res, { 404, "not-found", "no such route or file" }); break;
        case 413: SendError(res, { 413, "too-large", "the request body is over the limit" }); break;
        case 416: SendError(res, { 416, "bad-range", "the range lies outside the file" }); break;
        case 405: SendError(res, { 405, "method-not-allowed", "this route takes another method" }); break;
        default: SendError(res, { res.status, "bad-request", "the request could not be read" }); break;
        }
    });

    // Port 0 lets the system choose and returns the number it picked; a fixed port only reports
    // success or failure. Both end as the port in use, or -1 on failure.
    m_Port = m_Options.port == 0 ? m_Http->bind_to_any_port(m_Options.host) : (m_Http->bind_to_port(m_Options.host, m_Options.port) ? m_Options.port : -1);
    if (m_Port <= 0)
        throw std::runtime_error("cannot listen on " + m_Options.host + ":" + std::to_string(m_Options.port));
    // Must follow the binding, since the default address contains the port actually in use.
    m_PublicUrl = m_Options.publicUrl.empty() ? "http://" + m_Options.host + ":" + std::to_string(m_Port) : m_Options.publicUrl;
    while (!m_PublicUrl.empty() && m_PublicUrl.back() == '/')
        m_PublicUrl.pop_back();
    return m_Port;
}

void Server::Listen()
{
    // Needs a successful Bind first; before that there is no HTTP server to run.
    m_Http->listen_after_bind();
}

// Bind runs on the calling thread, so its exceptions reach the caller and no thread is started.
// The wait then polls up to 5000 times, 1 ms apart, and returns the port even if the loop is not
// running by then.
int Server::Start()
{
    int const port = Bind();
    m_Thread = std::thread([this] { Listen(); });
    // Connections already queue on the bound socket; waiting for the accept loop only makes a Stop
    // right after Start reach a running server.
    for (int i = 0; i < 5000 && !m_Http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

// Ends the accept loop first and then waits for the thread; the other way round the join would not
// return. Before Bind, or on a second call, there is nothing to join. It must not be called from a
// request handler, because the serving thread waits for its handlers to finish.
void Server::Stop()
{
    if (m_Http)
        m_Http->stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

}
