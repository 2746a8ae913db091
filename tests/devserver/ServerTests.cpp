/*
 * Drives a running server over HTTP and compares its replies, and often its database, with what
 * the fixture files and earlier requests imply. The ServerTest cases run once on SQLite and once
 * on PostgreSQL, each with a backend of its own. Most begin with a guest sign-in whose token goes
 * into the later requests. Refusals are checked by status and error code, and often followed by a
 * look at the stored data to show that nothing changed. The last test serves the content build's
 * output in place of the fixture.
 */
#include "Crypto.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ServerTest : public testing::TestWithParam<std::string> {
protected:
    // Made anew for each test, so the votes start at zero and no user exists yet.
    DevBackend server { FixtureFiles(GetParam()) };
};

// Gives the error code of a reply, or a text in angle brackets that matches no real code. A
// missing message adds such a text too, so comparing the code also checks that the error has a
// message.
std::string ErrorCode(DevBackend::Reply const& reply)
{
    if (!reply.json.is_object() || !reply.json.contains("error") || !reply.json["error"].is_object())
        return "<no error object: " + reply.body + ">";
    return reply.json["error"].value("code", "<no code>") + (reply.json["error"].contains("message") ? "" : "<no message>");
}

// The character and count are Json and not integers so that a test can send a fraction, a text or
// a boolean in their place.
std::string Vote(std::string const& uuid, Json charIndex, Json count)
{
    Json body = { { "UUID", uuid }, { "API_TYPE", 1 } };
    body["CHAR_INDEX"] = charIndex;
    body["COUNT"] = count;
    return body.dump();
}

// A request the server must refuse: its body, the caller's token, and the status and error code expected.
struct Refusal {
    // Printed when the case fails, to tell which row it was.
    char const* what;
    std::string body;
    // Empty for a request without sign-in.
    std::string token;
    int status;
    char const* code;
};

// Returns -1 for a character the ranking does not list, which keeps it apart from one with 0
// votes.
std::int64_t VotesOf(DevBackend& server, std::int64_t code)
{
    for (auto const& entry : server.Db().Ranking())
        if (entry.charCode == code)
            return entry.votes;
    return -1;
}

TEST_P(ServerTest, GuestSignInReloadAndSignOutRevokeTheToken)
{
    auto const [uid, token] = server.Guest();
    ASSERT_EQ(uid.size(), 32u);
    // Only the token's hash is kept.
    EXPECT_TRUE(server.Db().UserByToken(devserver::Sha256Hex(token)).has_value());
    // Looking up the plain token must fail; if it succeeded, the token itself would be what the
    // database holds.
    EXPECT_FALSE(server.Db().UserByToken(token).has_value());

    auto reload = server.Get("/api/auth/user", token);
    ASSERT_EQ(reload.status, 200) << reload.body;
    EXPECT_EQ(reload.json["uid"], uid);
    EXPECT_EQ(reload.json["anonymous"], true);
    EXPECT_EQ(reload.json["providers"], Json::array());
    // The token is handed out at sign-in and is not repeated when the user is reloaded.
    EXPECT_FALSE(reload.json.contains("token"));

    auto const other = server.Guest();
    EXPECT_NE(other.first, uid);

    EXPECT_EQ(server.Post("/api/auth/signout", "", token).status, 200);
    auto const after = server.Get("/api/auth/user", token);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(ErrorCode(after), "invalid-token");
    // The session ended with the first sign-out, so the same token cannot sign out twice.
    EXPECT_EQ(server.Post("/api/auth/signout", "", token).status, 401);
    // The other session is untouched.
    EXPECT_EQ(server.Get("/api/auth/user", other.second).status, 200);

    EXPECT_EQ(ErrorCode(server.Get("/api/auth/user")), "unauthenticated");
    // A header of another scheme than Bearer is refused with 401 as well.
    auto const badHeader = server.Get("/api/auth/user", {}, { { "Authorization", "Basic abc" } });
    EXPECT_EQ(badHeader.status, 401);
}

TEST_P(ServerTest, ProviderLinkSignInAndRefusals)
{
    auto const [uid, token] = server.Guest();
    // Linking keeps the guest's uid and turns the same user into one that is no longer anonymous.
    auto linked = server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("alice") } }.dump(), token);
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.json["uid"], uid);
    EXPECT_EQ(linked.json["anonymous"], false);
    EXPECT_EQ(linked.json["providers"], Json::array({ "playgames" }));

    // Signing in with the linked account is the same user, with a session of its own.
    std::string const code = server.ProviderCode("alice");
    // The code is kept in a variable because the same one is sent again below.
    auto signIn = server.Post("/api/auth/provider/signin", Json { { "provider", "playgames" }, { "code", code } }.dump());
    ASSERT_EQ(signIn.status, 200) << signIn.body;
    EXPECT_EQ(signIn.json["uid"], uid);
    // The new session has its own token, and the next check shows that it leads to the linked
    // user.
    EXPECT_NE(signIn.json["token"], token);
    EXPECT_EQ(server.Get("/api/auth/user", signIn.json["token"].get<std::string>()).json["uid"], uid);

    // A code works once; an unknown one never.
    auto const reused = server.Post("/api/auth/provider/signin", Json { { "provider", "playgames" }, { "code", code } }.dump());
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(ErrorCode(reused), "invalid-code");
    EXPECT_EQ(ErrorCode(server.Post("/api/auth/provider/signin", R"({"provider":"playgames","code":"0123"})")), "invalid-code");
    EXPECT_EQ(ErrorCode(server.Post("/api/auth/provider/signin", R"({"provider":"elsewhere","code":"0123"})")), "unknown-provider");

    // An account that belongs to another user, or a second account for one user, is refused.
    auto const [otherUid, otherToken] = server.Guest();
    // A new code for alice, so the refusal is about the account being taken and not about a used
    // code.
    auto const taken = server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("alice") } }.dump(), otherToken);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(ErrorCode(taken), "credential-already-in-use");
    // Nobody owns bob's account; the refusal comes from the user already having a playgames link.
    auto const second = server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("bob") } }.dump(), token);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(ErrorCode(second), "provider-already-linked");
    // Linking needs a signed-in user. The refused request links nothing, so carol is still unowned
    // for the sign-in below.
    EXPECT_EQ(server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("carol") } }.dump()).status, 401);

    // A game-services account no one linked signs in as a new user of its own.
    auto fresh = server.Post("/api/auth/provider/signin", Json { { "provider", "playgames" }, { "code", server.ProviderCode("carol") } }.dump());
    ASSERT_EQ(fresh.status, 200) << fresh.body;
    EXPECT_NE(fresh.json["uid"], uid);
    EXPECT_NE(fresh.json["uid"], otherUid);
    // A user created through a provider is not anonymous from the start.
    EXPECT_EQ(fresh.json["anonymous"], false);

    // A player name with a space is refused when the code is requested.
    EXPECT_EQ(ErrorCode(server.Post("/api/dev/provider/code", R"({"provider":"playgames","player":"a b"})")), "invalid-argument");
}

TEST_P(ServerTest, ServerDataIsTheSeededDocumentWithThePublicAddress)
{
    auto const reply = server.Call("onGetServerData", "");
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Checked on the raw text because the order of the keys counts: the seed starts with "DT",
    // while a document sorted by key would start with "AOS".
    EXPECT_TRUE(reply.body.starts_with(R"({"DT":0,"EMAIL_PRMOTION_ENDPOINT":)")) << reply.body;
    // The seed holds ${PUBLIC_URL} at this place, and the reply must carry the server's real
    // address.
    EXPECT_EQ(reply.json["EMAIL_PRMOTION_ENDPOINT"], server.Server().PublicUrl() + "/api/promotion/email");
    EXPECT_EQ(reply.json["AOS"]["VERSION"]["1.4"]["VERSION_CODE"], 14);
    EXPECT_EQ(reply.json["AOS"]["URL"], "https://store.example/app");
}

TEST_P(ServerTest, VotesAreCountedForTheCallerAndListedByRank)
{
    auto const [uid, token] = server.Guest();
    auto const vote = server.Call("ranking", Vote(uid, 3, 5), token);
    ASSERT_EQ(vote.status, 200) << vote.body;
    EXPECT_EQ(vote.json, (Json { { "CHAR_CODE", 3 }, { "VOTE_COUNT", 5 } }));
    // An empty UUID is accepted, and the vote counts for the owner of the token.
    EXPECT_EQ(server.Call("ranking", Vote("", 4, 2), token).status, 200);

    // The ranking needs no sign-in: start-up asks for it before the lobby signs in.
    auto const list = server.Call("ranking", R"({"UUID":"","API_TYPE":2})");
    ASSERT_EQ(list.status, 200) << list.body;
    // Character 2 got no vote but is listed with 0, because the seeded ranking names characters 2,
    // 3 and 4.
    EXPECT_EQ(list.json, Json::parse(R"([{"CHAR_CODE":3,"RANK":1,"VOTE_COUNT":5},{"CHAR_CODE":4,"RANK":2,"VOTE_COUNT":2},{"CHAR_CODE":2,"RANK":3,"VOTE_COUNT":0}])"));
}

TEST_P(ServerTest, RefusedVotesCountNothing)
{
    auto const [uid, token] = server.Guest();
    auto const [otherUid, otherToken] = server.Guest();
    // A count of the wrong type gives "invalid-argument", while a whole number outside 1 to 100
    // gives "out-of-range". The row far over the cap sends 18,446,744,073,709,551,615, which does
    // not fit a signed 64-bit integer and must still be answered as out of range.
    Refusal const cases[] = {
        { "no sign-in", Vote("", 3, 5), "", 401, "unauthenticated" },
        { "revoked or unknown token", Vote("", 3, 5), "feedface", 401, "invalid-token" },
        { "another user's UUID", Vote(otherUid, 3, 5), token, 403, "permission-denied" },
        { "the developer is no voter", Vote("", 3, 5), kDEVELOPER_TOKEN, 403, "permission-denied" },
        { "zero", Vote(uid, 3, 0), token, 400, "out-of-range" },
        { "negative", Vote(uid, 3, -4), token, 400, "out-of-range" },
        { "over the cap", Vote(uid, 3, 101), token, 400, "out-of-range" },
        { "far over the cap", Vote(uid, 3, std::uint64_t(-1)), token, 400, "out-of-range" },
        { "fraction", Vote(uid, 3, 2.5), token, 400, "invalid-argument" },
        { "text", Vote(uid, 3, "5"), token, 400, "invalid-argument" },
        { "boolean", Vote(uid, 3, true), token, 400, "invalid-argument" },
        { "no count", R"({"UUID":"","API_TYPE":1,"CHAR_INDEX":3})", token, 400, "invalid-argument" },
        { "unknown character", Vote(uid, 99, 5), token, 404, "unknown-character" },
        { "UUID not text", R"({"UUID":7,"API_TYPE":1,"CHAR_INDEX":3,"COUNT":1})", token, 400, "invalid-argument" },
        { "unknown API_TYPE", R"({"UUID":"","API_TYPE":7})", token, 400, "unknown-api-type" },
        { "no API_TYPE", R"({"UUID":""})", token, 400, "invalid-argument" },
    };
    for (auto const& c : cases) {
        auto const reply = server.Call("ranking", c.body, c.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_EQ(ErrorCode(reply), c.code) << c.what;
    }
    EXPECT_EQ(server.Call("ranking", Vote(uid, 3, 100), token).status, 200) << "the cap itself is allowed";
    // Exactly 100 shows two things at once: the vote at the cap was counted, and none of the
    // refused votes for character 3 was.
    EXPECT_EQ(VotesOf(server, 3), 100);
    EXPECT_EQ(VotesOf(server, 2) + VotesOf(server, 4), 0);
}

TEST_P(ServerTest, RankingRebuildNeedsTheDeveloperToken)
{
    auto const [uid, token] = server.Guest();
    // Gives the rebuild something to add up: 7 votes in one of three characters.
    ASSERT_EQ(server.Call("ranking", Vote(uid, 2, 7), token).status, 200);
    // A signed-in player gets 403 and a caller without a token 401, so the two refusals can be
    // told apart.
    EXPECT_EQ(server.Call("ranking", R"({"UUID":"","API_TYPE":98})", token).status, 403);
    EXPECT_EQ(server.Call("ranking", R"({"UUID":"","API_TYPE":98})").status, 401);
    auto const rebuilt = server.Call("ranking", R"({"UUID":"","API_TYPE":98})", kDEVELOPER_TOKEN);
    ASSERT_EQ(rebuilt.status, 200) << rebuilt.body;
    // The reply sums the votes over all characters: 7 + 0 + 0.
    EXPECT_EQ(rebuilt.json["VOTE_COUNT"], 7);
    EXPECT_EQ(rebuilt.json["CHARACTERS"], 3);
    // The rebuilt total must equal the one counted while voting.
    EXPECT_EQ(VotesOf(server, 2), 7);
}

TEST_P(ServerTest, AccountDropRemovesTheCallerAndEverythingStoredForIt)
{
    auto const [uid, token] = server.Guest();
    auto const [otherUid, otherToken] = server.Guest();
    // The dropped user gives 9 of the 10 votes, so the total must fall to 1 afterwards.
    ASSERT_EQ(server.Call("ranking", Vote(uid, 3, 9), token).status, 200);
    ASSERT_EQ(server.Call("ranking", Vote(otherUid, 3, 1), otherToken).status, 200);
    // This request and the next three leave an email, an event, a topic and a provider link
    // behind, so that the drop has several kinds of data to remove.
    ASSERT_EQ(server.Post("/api/promotion/email", R"({"email":"drop@example.com"})", token).status, 200);
    ASSERT_EQ(server.Post("/api/analytics/events", R"({"name":"PROMO_EMAIL"})", token).status, 200);
    ASSERT_EQ(server.Send("PUT", "/api/messaging/topics/English", token).status, 200);
    ASSERT_EQ(server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("dropme") } }.dump(), token).status, 200);

    // A body naming someone else drops no one.
    auto const foreign = server.Call("user", Json { { "UUID", otherUid }, { "API_TYPE", 1 } }.dump(), token);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(server.Get("/api/auth/user", otherToken).status, 200);
    // The caller survives its own refused request too.
    EXPECT_EQ(server.Get("/api/auth/user", token).status, 200);
    EXPECT_EQ(server.Call("user", R"({"UUID":"","API_TYPE":1})").status, 401);
    // The sign-in is valid here; the request fails because of the API_TYPE.
    EXPECT_EQ(server.Call("user", R"({"UUID":"","API_TYPE":2})", token).status, 400);

    auto const dropped = server.Call("user", Json { { "UUID", uid }, { "API_TYPE", 1 } }.dump(), token);
    ASSERT_EQ(dropped.status, 200) << dropped.body;
    EXPECT_EQ(dropped.body, "{}");
    EXPECT_EQ(server.Db().RowsForUser(uid), 0);
    // Searched by address, so an email left behind without its user would be found too.
    EXPECT_FALSE(server.Db().HasEmail("drop@example.com"));
    EXPECT_EQ(server.Get("/api/auth/user", token).status, 401);
    EXPECT_EQ(VotesOf(server, 3), 1) << "the dropped user's votes leave the totals";
    // The other user still has rows, which shows that RowsForUser counts something and that the
    // drop reached no one else.
    EXPECT_GT(server.Db().RowsForUser(otherUid), 0);
    // Its game-services account is free again.
    auto const relinked = server.Post("/api/auth/provider/link", Json { { "provider", "playgames" }, { "code", server.ProviderCode("dropme") } }.dump(), otherToken);
    EXPECT_EQ(relinked.status, 200) << relinked.body;
}

TEST_P(ServerTest, PlatformUploadNeedsTheDeveloperAndAStoreAddress)
{
    auto const [uid, token] = server.Guest();
    // Its values differ from the seed's, so the comparison after the upload can tell the new
    // record from the old.
    Json const record = { { "ESSENTIAL_VERSION", 15 }, { "URL", "https://store.example/new" },
        { "VERSION", { { "1.5", { { "BUNDLE_VERSION", 2 }, { "STATE", "Release" }, { "VERSION_CODE", 15 } } } } } };
    std::string const good = Json { { "PLATFORM", "AOS" }, { "DATA", record } }.dump();
    // Two copies of the good record that differ from it in the URL alone; empty and absent must
    // give the same error.
    Json emptyUrl = record;
    emptyUrl["URL"] = "";
    Json noUrl = record;
    noUrl.erase("URL");
    Refusal const cases[] = {
        { "nobody", good, "", 401, "unauthenticated" },
        { "a player", good, token, 403, "permission-denied" },
        { "empty URL", Json { { "PLATFORM", "AOS" }, { "DATA", emptyUrl } }.dump(), kDEVELOPER_TOKEN, 400, "empty-url" },
        { "no URL", Json { { "PLATFORM", "AOS" }, { "DATA", noUrl } }.dump(), kDEVELOPER_TOKEN, 400, "empty-url" },
        { "unknown platform", Json { { "PLATFORM", "WIN" }, { "DATA", record } }.dump(), kDEVELOPER_TOKEN, 400, "invalid-argument" },
        { "no record", R"({"PLATFORM":"AOS"})", kDEVELOPER_TOKEN, 400, "invalid-argument" },
    };
    // Kept as raw text, so that any change made by a refused upload would show.
    std::string const before = server.Call("onGetServerData", "").body;
    for (auto const& c : cases) {
        auto const reply = server.Call("uploadServerPlatformData", c.body, c.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_EQ(ErrorCode(reply), c.code) << c.what;
    }
    EXPECT_EQ(server.Call("onGetServerData", "").body, before);

    auto const uploaded = server.Call("uploadServerPlatformData", good, kDEVELOPER_TOKEN);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    EXPECT_EQ(uploaded.body, "{}");
    auto const config = server.Call("onGetServerData", "").json;
    // The uploaded record replaces the whole AOS part, while IOS and DT keep their seeded values.
    EXPECT_EQ(config["AOS"], record);
    EXPECT_EQ(config["IOS"]["URL"], "https://store.example/ios");
    EXPECT_EQ(config["DT"], 0);
}

TEST_P(ServerTest, EmailRegistrationValidatesStoresOnceAndLimitsPosts)
{
    auto const [uid, token] = server.Guest();
    // Twelve addresses that must fail. The reply is still 200, with success false and code 1 in
    // the body. They do not use up the hourly limit, since three good posts are accepted after
    // them.
    for (char const* bad : { "", "plain", "a@b", "a@@b.com", "a b@c.com", "a@b.c", "<a@b.com>", "x a@b.com y", ".a@b.com", "a..b@c.com", "a@-b.com", "a@b_c.com" }) {
        auto const reply = server.Post("/api/promotion/email", Json { { "email", bad } }.dump(), token);
        EXPECT_EQ(reply.status, 200) << bad;
        EXPECT_EQ(reply.json["success"], false) << bad;
        EXPECT_EQ(reply.json["error"]["code"], 1) << bad;
    }
    auto const stored = server.Post("/api/promotion/email", R"({"email":" Player@Example.COM "})", token);
    ASSERT_EQ(stored.status, 200) << stored.body;
    EXPECT_EQ(stored.json, (Json { { "success", true } }));
    EXPECT_TRUE(server.Db().HasEmail("player@example.com"));
    // The same mailbox again is no error, and is stored once.
    EXPECT_EQ(server.Post("/api/promotion/email", R"({"email":"player@example.com"})", token).json["success"], true);
    EXPECT_EQ(server.Post("/api/promotion/email", R"({"email":"second@example.com"})", token).json["success"], true);
    // Three posts an hour in the tests' settings.
    auto const limited = server.Post("/api/promotion/email", R"({"email":"third@example.com"})", token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json["success"], false);
    // The refused address must not have been stored before the limit was applied.
    EXPECT_FALSE(server.Db().HasEmail("third@example.com"));
    // Another player has a limit of its own; nobody signed in has none.
    auto const other = server.Guest();
    // The same address that was refused above is accepted from another player, so the limit
    // depends on the user and not on the address.
    EXPECT_EQ(server.Post("/api/promotion/email", R"({"email":"third@example.com"})", other.second).json["success"], true);
    auto const anonymous = server.Post("/api/promotion/email", R"({"email":"fourth@example.com"})");
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.json["success"], false);
}

TEST_P(ServerTest, AnalyticsEventsKeepTheirTypedParameters)
{
    auto const [uid, token] = server.Guest();
    // One value of each type: an integer, a fraction and a text.
    ASSERT_EQ(server.Post("/api/analytics/events", R"({"name":"EPISODE_START","params":{"count":3,"ratio":2.5,"word":"forest"}})", token).status, 200);
    auto const events = server.Db().Events(uid);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "EPISODE_START");
    // The second part of a stored event is its parameters as JSON text, so the types have to
    // survive the way into the database and back.
    Json const params = Json::parse(events[0].second);
    EXPECT_TRUE(params["count"].is_number_integer());
    EXPECT_TRUE(params["ratio"].is_number_float());
    EXPECT_TRUE(params["word"].is_string());
    // In order: an empty name, a space in the name, a nested object, an array in place of an
    // object, and a space in a parameter's key.
    for (char const* bad : { R"({"name":""})", R"({"name":"has space"})", R"({"name":"A","params":{"x":{"deep":1}}})", R"({"name":"A","params":[1]})", R"({"name":"A","params":{"bad key":1}})" })
        EXPECT_EQ(server.Post("/api/analytics/events", bad, token).status, 400) << bad;
    EXPECT_EQ(server.Post("/api/analytics/events", R"({"name":"A"})").status, 401);
    // Still the one event from the start: none of the refused ones was stored.
    EXPECT_EQ(server.Db().Events(uid).size(), 1u);
}

TEST_P(ServerTest, TopicSubscriptionsPerUser)
{
    auto const [uid, token] = server.Guest();
    auto const [otherUid, otherToken] = server.Guest();
    EXPECT_EQ(server.Send("PUT", "/api/messaging/topics/English", token).json["topics"], Json::array({ "English" }));
    // Subscribing twice leaves a single entry.
    EXPECT_EQ(server.Send("PUT", "/api/messaging/topics/English", token).json["topics"], Json::array({ "English" }));
    EXPECT_EQ(server.Send("PUT", "/api/messaging/topics/Korean", token).json["topics"], Json::array({ "English", "Korean" }));
    EXPECT_EQ(server.Send("DELETE", "/api/messaging/topics/English", token).json["topics"], Json::array({ "Korean" }));
    // The other user subscribed to nothing and must not see this user's topics.
    EXPECT_EQ(server.Send("GET", "/api/messaging/topics", otherToken).json["topics"], Json::array());
    // %20 decodes to a space, which a topic name may not contain.
    EXPECT_EQ(server.Send("PUT", "/api/messaging/topics/a%20b", token).status, 400);
    EXPECT_EQ(server.Send("PUT", "/api/messaging/topics/English").status, 401);
}

TEST_P(ServerTest, BadRequestsGetJsonErrorsAndTheServerCarriesOn)
{
    auto const [uid, token] = server.Guest();
    EXPECT_EQ(ErrorCode(server.Post("/api/nowhere", "{}")), "not-found");
    EXPECT_EQ(server.Post("/api/nowhere", "{}").status, 404);
    EXPECT_EQ(server.Call("deleteEverything", "{}", token).status, 404);
    EXPECT_EQ(server.Get("/AOS/1/missing").status, 404);
    // "[]" and "null" are valid JSON but no objects, and get the same error as broken text. The
    // 30,000 brackets try very deep nesting, and the last body begins with bytes that are not
    // valid UTF-8.
    for (std::string const& body : { std::string(), std::string("{"), std::string("[]"), std::string("null"), std::string("{\"API_TYPE\":}"),
             std::string(30000, '['), std::string("\xff\xfe{}") }) {
        auto const reply = server.Call("ranking", body, token);
        EXPECT_EQ(reply.status, 400) << body.substr(0, 20);
        EXPECT_EQ(ErrorCode(reply), "malformed-json") << body.substr(0, 20);
    }
    // 70 * 1024 is 71,680 letters, more than a request body may hold.
    std::string const oversized = "{\"email\":\"" + std::string(70 * 1024, 'a') + "@example.com\"}";
    // The guest sign-in works with an empty body, yet the size limit applies to it too.
    for (char const* route : { "/api/promotion/email", "/api/functions/ranking", "/api/auth/guest" }) {
        auto const reply = server.Post(route, oversized, token);
        EXPECT_EQ(reply.status, 413) << route;
        EXPECT_EQ(ErrorCode(reply), "too-large") << route;
    }
    // After all the refusals a normal request must still be answered. It also shows that the list
    // needs neither a token nor a UUID.
    EXPECT_EQ(server.Call("ranking", R"({"API_TYPE":2})").status, 200);
}

TEST_P(ServerTest, ARestartKeepsAccountsVotesAndConfiguration)
{
    auto const [uid, token] = server.Guest();
    ASSERT_EQ(server.Call("ranking", Vote(uid, 4, 6), token).status, 200);
    Json const record = { { "ESSENTIAL_VERSION", 14 }, { "URL", "https://store.example/kept" } };
    ASSERT_EQ(server.Call("uploadServerPlatformData", Json { { "PLATFORM", "AOS" }, { "DATA", record } }.dump(), kDEVELOPER_TOKEN).status, 200);
    // A second session, ended before the restart, to check that a revoked token does not come back
    // to life.
    auto const [revokedUid, revoked] = server.Guest();
    ASSERT_EQ(server.Post("/api/auth/signout", "", revoked).status, 200);

    // The tokens issued before this are used again after it, so sessions must be kept in the
    // database and not just in memory.
    server.Restart();
    EXPECT_EQ(server.Get("/api/auth/user", token).json["uid"], uid);
    EXPECT_EQ(server.Get("/api/auth/user", revoked).status, 401);
    EXPECT_EQ(VotesOf(server, 4), 6);
    EXPECT_EQ(server.Call("onGetServerData", "").json["AOS"], record) << "the seed does not overwrite the stored document";
    // Opening the existing database again must leave it at the schema version the server's code
    // expects.
    EXPECT_EQ(server.Db().StoredSchemaVersion(), devserver::Storage::SchemaVersion());
}

TEST_P(ServerTest, ContentHostServesFilesAndRangesInsideItsFolder)
{
    auto const catalogue = server.Get("/AOS/1/BundleData.json");
    ASSERT_EQ(catalogue.status, 200);
    EXPECT_EQ(catalogue.json["MANIFEST_NAME"], "aos");
    // The content type follows the file: JSON for the catalogue, and plain bytes for the manifest,
    // which has no extension.
    EXPECT_EQ(httplib::detail::get_header_value(catalogue.headers, "Content-Type", 0, ""), std::string("application/json"));
    auto const manifest = server.Get("/AOS/1/aos");
    EXPECT_EQ(manifest.body, "manifest pack");
    EXPECT_EQ(httplib::detail::get_header_value(manifest.headers, "Content-Type", 0, ""), std::string("application/octet-stream"));
    EXPECT_EQ(server.Get("/AOS_VIDEO/Chapter01/BundleData.json").status, 200);

    // Read from disk to compare the served bytes with the file itself.
    std::ifstream in(server.ContentDir() / "AOS_VIDEO/1/Chapter01/chapter01", std::ios::binary);
    std::string const video((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto const whole = server.Get("/AOS_VIDEO/1/Chapter01/chapter01");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, video);
    EXPECT_EQ(httplib::detail::get_header_value(whole.headers, "Content-Length", 0, ""), std::to_string(video.size()));

    // Both ends of a range are included: 1000-1999 is 1000 bytes, hence substr(1000, 1000).
    auto const middle = server.Get("/AOS_VIDEO/1/Chapter01/chapter01", {}, { { "Range", "bytes=1000-1999" } });
    EXPECT_EQ(middle.status, 206);
    EXPECT_EQ(middle.body, video.substr(1000, 1000));
    EXPECT_EQ(httplib::detail::get_header_value(middle.headers, "Content-Range", 0, ""), "bytes 1000-1999/" + std::to_string(video.size()));
    // Without a first number the range means the last 500 bytes, 299500 to 299999.
    auto const tail = server.Get("/AOS_VIDEO/1/Chapter01/chapter01", {}, { { "Range", "bytes=-500" } });
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, video.substr(video.size() - 500));
    // Without a last number the range runs to the end of the file, here 1000 bytes.
    auto const open = server.Get("/AOS_VIDEO/1/Chapter01/chapter01", {}, { { "Range", "bytes=299000-" } });
    EXPECT_EQ(open.body, video.substr(299000));
    // The file has 300,000 bytes, so a range from 400000 on cannot be satisfied.
    EXPECT_EQ(server.Get("/AOS_VIDEO/1/Chapter01/chapter01", {}, { { "Range", "bytes=400000-400010" } }).status, 416);

    // %2e is a dot, %5c a backslash and %00 a null byte, so these try to leave the folder in plain
    // and encoded form. The link points outside, and "/AOS/1/" is a folder. "/AOS/1//aos" and
    // "/AOS/1/./aos" lead to a file that exists, but a path not in its simple form gets 404 too.
    for (char const* path : { "/AOS/../secret.txt", "/AOS/1/%2e%2e/%2e%2e/secret.txt", "/AOS/1/link", "/AOS/1/", "/AOS/1//aos", "/AOS/1/..%5c..%5csecret.txt",
             "/AOS/1/./aos", "/AOS_VIDEO/1/Chapter01/../../../../secret.txt", "/AOS/%00" }) {
        auto const reply = server.Get(path);
        EXPECT_EQ(reply.status, 404) << path;
        // "outside" is a word of secret.txt, so this catches its text leaking into the body of an
        // error.
        EXPECT_EQ(reply.body.find("outside"), std::string::npos) << path;
    }
}

TEST_P(ServerTest, PromotionHostServesTheFeedBannersAndPages)
{
    auto const feed = server.Get("/VAD/Json/Promotion.json");
    ASSERT_EQ(feed.status, 200);
    // The address is put into the feed as well, not just into the server data.
    EXPECT_EQ(feed.json["English"][0]["IMAGE_URL"], server.Server().PublicUrl() + "/VAD/Images/a.png");
    auto const banner = server.Get("/VAD/Images/a.png");
    EXPECT_EQ(banner.status, 200);
    EXPECT_EQ(httplib::detail::get_header_value(banner.headers, "Content-Type", 0, ""), std::string("image/png"));
    auto const page = server.Get("/other/privacy.php");
    EXPECT_EQ(page.body, "<html>privacy</html>");
    // Compares the beginning alone, because a character set may follow the type.
    EXPECT_EQ(std::string(httplib::detail::get_header_value(page.headers, "Content-Type", 0, "")).rfind("text/html", 0), 0u);
    // The target exists and is served under its direct path above; the ".." is what gets it
    // refused.
    EXPECT_EQ(server.Get("/other/../VAD/Json/Promotion.json").status, 404);
}

// Runs every ServerTest case for both stores, with the store's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, testing::Values("sqlite", "postgres"), StoreName);

// The content build's own output: the seed names this build's content version, and the promotion
// host holds the feed in two languages, its banners and every page.
TEST(ServerContentBuild, SeedAndPromotionFolderServeAsBuilt)
{
    TempDir dir;
    devserver::ServerOptions options;
    options.dataDir = dir.Path();
    // These three folders come from the build as macros, in place of the fixture's files.
    options.seedDir = CINESTORY_SERVER_SEED_DIR;
    options.promotionDir = CINESTORY_PROMOTION_DIR;
    options.contentDir = CINESTORY_CONTENT_SERVER_DIR;
    devserver::Server server(options);
    // The port is known once the server has started; the client and the address check below need
    // it.
    int const port = server.Start();
    httplib::Client client("127.0.0.1", port);

    std::ifstream in(std::string(CINESTORY_CONTENT_DIR) + "/build.json");
    Json const build = Json::parse(in);
    auto const config = client.Post("/api/functions/onGetServerData", "", "text/plain");
    ASSERT_TRUE(config);
    Json const document = Json::parse(config->body);
    // Takes the first version in the record whatever its name, since the test knows the build's
    // BUNDLE_VERSION but not the name of the version.
    EXPECT_EQ(document["AOS"]["VERSION"].begin().value()["BUNDLE_VERSION"], build["BUNDLE_VERSION"]);
    // The version is part of the path: with BUNDLE_VERSION 1 this asks for
    // "/AOS/1/BundleData.json".
    auto const catalogue = client.Get(("/AOS/" + std::to_string(build["BUNDLE_VERSION"].get<int>()) + "/BundleData.json").c_str());
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->status, 200);

    auto const feed = client.Get("/VAD/Json/Promotion.json");
    ASSERT_TRUE(feed);
    Json const entries = Json::parse(feed->body);
    ASSERT_TRUE(entries.contains("English") && entries.contains("Korean"));
    for (auto const& [language, list] : entries.items()) {
        EXPECT_FALSE(list.empty()) << language;
        for (auto const& entry : list) {
            std::string const url = entry["IMAGE_URL"];
            std::string const prefix = "http://127.0.0.1:" + std::to_string(port);
            // The image must be on this very server. The prefix is then cut off, because the
            // client wants just the path.
            ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
            auto const image = client.Get(url.substr(prefix.size()).c_str());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->status, 200) << url;
            // A PNG file starts with the byte 0x89 followed by the letters "PNG", so the check
            // skips one byte.
            EXPECT_EQ(image->body.substr(1, 3), "PNG") << url;
        }
    }
    // Names of the pages without ".php", several of them paired with an "_eng" version.
    for (char const* page : { "privacy", "privacy_eng", "ccpa", "ccpa_eng", "terms", "terms_eng", "store" }) {
        auto const reply = client.Get((std::string("/other/") + page + ".php").c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << page;
    }
    server.Stop();
}

}
