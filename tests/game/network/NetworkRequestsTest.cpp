/*
 * Checks how NetworkManager turns the game's requests into backend calls and the replies into
 * callbacks, login types and ranking entries. A test starts a request, steps frames until the
 * callback has filled an optional, and then looks at the result on the server; where the exact
 * request matters, a fake server notes bodies and authorisation in Heard. Votes and promotions
 * carry on from a guest sign-in made first. The flag handed to the callbacks is true for a
 * failure, not for a success. Login types, ranking replies and allowed promotion addresses are
 * checked from tables, without a runtime.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/LoopbackHttpServer.h"

#include "game/manager/DataManager.h"
#include "game/network/BackendManager.h"
#include "game/network/NetworkManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;
using kAUTH_STATE = BackendManager::kAUTH_STATE;
using testing_support::OnlineGame;

// The type asked for and the type the settings must hold afterwards; the two differ where the
// request ends in another kind of account.
struct SignInCase {
    char const* name;
    kLOGIN_TYPE type;
    kLOGIN_TYPE saved;
};

class SignInDispatchTest : public testing::TestWithParam<SignInCase> { };

// Every login type reaches a sign-in that answers on this platform, and the type the account then has is
// what the settings keep.
TEST_P(SignInDispatchTest, SignsInAndSavesTheLoginTypeOfTheAccount)
{
    OnlineGame game;
    // The settings outlive a single case, so they are reset; otherwise a login type saved by an
    // earlier case could satisfy the check below.
    DataManager::Instance().SetSettingData({});
    // This request takes no callback, so the appearance of a user id is the sign that it is done.
    NetworkManager::Instance().ReqSignIn(GetParam().type);
    ASSERT_TRUE(game.rt.StepUntil([] { return !BackendManager::Instance().GetUUID().empty(); }));
    // The id can be there before the sign-in's answer has been fully handled; one more frame
    // leaves time for the login type to be saved.
    game.rt.Step();
    EXPECT_EQ(DataManager::Instance().GetSettingData().LOGIN_TYPE, GetParam().saved);
    EXPECT_EQ(NetworkManager::Instance().LoginType(), GetParam().saved);
    auto const user = game.server.Get("/api/auth/user", BackendManager::Instance().Token());
    EXPECT_EQ(user.json.value("anonymous", false), GetParam().saved == kLOGIN_TYPE::Guest);
}

// None, GameCenter and Apple all end as a guest, and Google ends as PlayGames, so only two values
// are ever saved here.
INSTANTIATE_TEST_SUITE_P(Types, SignInDispatchTest,
    testing::Values(SignInCase { "None", kLOGIN_TYPE::None, kLOGIN_TYPE::Guest }, SignInCase { "Guest", kLOGIN_TYPE::Guest, kLOGIN_TYPE::Guest },
        SignInCase { "GameCenter", kLOGIN_TYPE::GameCenter, kLOGIN_TYPE::Guest }, SignInCase { "Apple", kLOGIN_TYPE::Apple, kLOGIN_TYPE::Guest },
        SignInCase { "Google", kLOGIN_TYPE::Google, kLOGIN_TYPE::PlayGames }, SignInCase { "PlayGames", kLOGIN_TYPE::PlayGames, kLOGIN_TYPE::PlayGames }),
    [](auto const& param) { return std::string(param.param.name); });

TEST(NetworkRequestsTest, LoginTypeComesFromTheFirstKnownProvider)
{
    using User = BackendManager::User;
    struct Case {
        std::optional<User> user;
        kLOGIN_TYPE expected;
    };
    // Providers are read in order and unknown ones skipped: for password, playgames, google.com
    // the answer is PlayGames. An empty provider list means Guest only for an anonymous user;
    // otherwise, as with no user at all, it is None.
    std::vector<Case> const cases {
        { std::nullopt, kLOGIN_TYPE::None },
        { User { "a", true, {} }, kLOGIN_TYPE::Guest },
        { User { "a", false, { "playgames" } }, kLOGIN_TYPE::PlayGames },
        { User { "a", false, { "google.com" } }, kLOGIN_TYPE::Google },
        { User { "a", false, { "apple.com" } }, kLOGIN_TYPE::Apple },
        { User { "a", false, { "facebook.com", "password" } }, kLOGIN_TYPE::None },
        { User { "a", false, { "password", "playgames", "google.com" } }, kLOGIN_TYPE::PlayGames },
        { User { "a", false, {} }, kLOGIN_TYPE::None },
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(NetworkManager::LoginTypeOf(cases[i].user), cases[i].expected) << "case " << i;
}

// What the fake backend heard: the function bodies and their authorisation, in order.
struct Heard {
    // The handlers write from the server's side while the test reads, so both take this lock.
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::vector<std::string> authorizations;
};

TEST(NetworkRequestsTest, VoteSendsTheCompactBodyWithItsKeysInOrder)
{
    OnlineGame game;
    testing_support::LoopbackHttpServer fake;
    auto heard = std::make_shared<Heard>();
    // A fixed id and token let the expected body and header below be written out in full.
    fake.server.Post("/api/auth/guest", [](httplib::Request const&, httplib::Response& response) {
        response.set_content(R"({"uid":"u-1","token":"t-1","anonymous":true,"providers":[]})", "application/json");
    });
    fake.server.Post("/api/functions/ranking", [heard](httplib::Request const& request, httplib::Response& response) {
        std::lock_guard lock(heard->mutex);
        heard->bodies.push_back(request.body);
        heard->authorizations.push_back(request.get_header_value("Authorization"));
        response.set_content("{}", "application/json");
    });
    // Comes before the sign-in, so that the session is the fake server's own and the vote goes
    // there too.
    testing_support::UseBackend(fake.Start() + "/api");
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);

    std::optional<bool> isError;
    NetworkManager::Instance().ReqVoteCharacterRank(3, 5, [&](bool error) { isError = error; });
    ASSERT_TRUE(game.rt.StepUntil([&] { return isError.has_value(); }));
    EXPECT_FALSE(*isError);
    std::lock_guard lock(heard->mutex);
    // Compared as text and not as parsed JSON, so the order of the keys and the absence of spaces
    // count. The arguments 3 and 5 arrive as CHAR_INDEX and COUNT, and UUID is the id from the
    // sign-in.
    EXPECT_EQ(heard->bodies, std::vector<std::string> { R"({"UUID":"u-1","API_TYPE":1,"CHAR_INDEX":3,"COUNT":5})" });
    EXPECT_EQ(heard->authorizations, std::vector<std::string> { "Bearer t-1" });
}

TEST(NetworkRequestsTest, VoteIsCountedOnTheServerAndARefusedOneCallsBackWithTheFailure)
{
    OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    // Returns the optional itself, so that a vote without an answer equals neither true nor false
    // and fails either comparison.
    auto vote = [&](int character, int count) {
        std::optional<bool> isError;
        NetworkManager::Instance().ReqVoteCharacterRank(character, count, [&](bool error) { isError = error; });
        EXPECT_TRUE(game.rt.StepUntil([&] { return isError.has_value(); }));
        return isError;
    };
    EXPECT_EQ(vote(3, 5), false);
    EXPECT_EQ(vote(99, 1), true) << "no such character";
    EXPECT_EQ(vote(3, 0), true) << "not a count";

    std::optional<std::vector<CharacterRankingData>> ranking;
    NetworkManager::Instance().ReqGetCharacterRanking([&](std::vector<CharacterRankingData> list) { ranking = std::move(list); });
    ASSERT_TRUE(game.rt.StepUntil([&] { return ranking.has_value(); }));
    // Votes were counted for one character only, yet the list has three entries: those without
    // votes are listed as well.
    ASSERT_EQ(ranking->size(), 3u);
    // Character 3, rank 1, 5 votes. The total is still 5, so the refused votes added nothing.
    EXPECT_EQ(ranking->front(), (CharacterRankingData { 3, 1, 5 }));
}

TEST(NetworkRequestsTest, RankingReplyIsReadEntryByEntry)
{
    struct Case {
        char const* reply;
        std::vector<CharacterRankingData> expected;
    };
    // A reply that is null, or an object instead of a list, gives an empty ranking. A missing
    // VOTE_COUNT reads as 0, an entry that is no object is skipped without losing the next one,
    // and 9000000000 needs a count wider than 32 bits.
    std::vector<Case> const cases {
        { "null", {} },
        { "[]", {} },
        { "{}", {} },
        { R"([{"CHAR_CODE":2,"RANK":1,"VOTE_COUNT":9000000000},{"CHAR_CODE":4,"RANK":2}])", { { 2, 1, 9000000000 }, { 4, 2, 0 } } },
        { R"([7,{"CHAR_CODE":3,"RANK":1,"VOTE_COUNT":1}])", { { 3, 1, 1 } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(NetworkManager::ParseToCharacterData(engine::Json::parse(c.reply)), c.expected) << c.reply;
}

TEST(NetworkRequestsTest, AccountDropDeletesTheUserOnTheServerAndAFailedOneSaysSo)
{
    OnlineGame game;
    auto drop = [&] {
        std::optional<bool> isError;
        NetworkManager::Instance().ReqAccountDrop([&](bool error) { isError = error; });
        EXPECT_TRUE(game.rt.StepUntil([&] { return isError.has_value(); }));
        return isError;
    };
    EXPECT_EQ(drop(), true) << "nobody signed in: the server refuses";

    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    // Copied while the user still exists; the server is asked with it after the drop.
    std::string const token = BackendManager::Instance().Token();
    EXPECT_EQ(drop(), false);
    EXPECT_EQ(game.server.Get("/api/auth/user", token).status, 401) << "the user and its tokens are gone";
}

TEST(NetworkRequestsTest, PromotionGoesOnlyToHttpsOrToThisMachine)
{
    struct Case {
        char const* url;
        bool allowed;
    };
    for (Case const c : { Case { "https://promo.example/email", true }, Case { "HTTPS://promo.example", true }, Case { "http://127.0.0.1:8080/api/promotion/email", true },
             Case { "http://127.3.0.9/x", true }, Case { "http://localhost:41234/x", true }, Case { "http://[::1]:8/x", true },
             Case { "http://evil.example@127.0.0.1/x", true }, Case { "http://promo.example/email", false }, Case { "http://127.0.0.1.evil.example/x", false },
             Case { "http://127.0.0.1@evil.example/x", false }, Case { "http://128.0.0.1/x", false }, Case { "http://127.0.0.256/x", false },
             Case { "http://[::2]/x", false }, Case { "ftp://127.0.0.1/x", false }, Case { "https://", false }, Case { "", false } })
        EXPECT_EQ(NetworkManager::IsPromotionEndpointAllowed(c.url), c.allowed) << c.url;
}

// What the callback was given. Failed without transportError means the server answered and said
// no; with both set there is no usable reply, and reply is empty.
struct PromotionAnswer {
    bool failed { false };
    bool transportError { false };
    std::optional<NetworkManager::PromotionResponse> reply;
};

std::optional<PromotionAnswer> Promote(OnlineGame& game, std::string const& endpoint, std::string const& email)
{
    // ReqPromotion takes only the e-mail address; the endpoint comes from the server data, so it
    // has to be set before the request.
    DataManager::Instance().SetServerData(engine::Json { { "EMAIL_PRMOTION_ENDPOINT", endpoint } });
    std::optional<PromotionAnswer> answer;
    NetworkManager::Instance().ReqPromotion(email, [&](bool failed, bool transportError, std::optional<NetworkManager::PromotionResponse> const& reply) {
        // The reply arrives by reference, so it is copied to be read after the callback has ended.
        answer = PromotionAnswer { failed, transportError, reply };
    });
    EXPECT_TRUE(game.rt.StepUntil([&] { return answer.has_value(); }));
    return answer;
}

TEST(NetworkRequestsTest, PromotionRepliesOfTheBackend)
{
    OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const endpoint = game.BackendUrl() + "/promotion/email";

    auto stored = Promote(game, endpoint, "player@example.org");
    // Two checks in one: that the callback came, and that it brought a reply the lines below can
    // read.
    ASSERT_TRUE(stored && stored->reply);
    EXPECT_FALSE(stored->failed);
    EXPECT_FALSE(stored->transportError);
    EXPECT_TRUE(stored->reply->success);

    auto refused = Promote(game, endpoint, "not an address");
    ASSERT_TRUE(refused && refused->reply);
    EXPECT_TRUE(refused->failed);
    EXPECT_FALSE(refused->transportError);
    // The refusal travels inside a normal reply, so its error code can be read; compare the limit
    // below, where an error status leaves no reply at all.
    EXPECT_EQ(refused->reply->error.code, 1);

    // Over the hourly limit of the test server (3): an error status is a failed request.
    Promote(game, endpoint, "b@example.org");
    Promote(game, endpoint, "c@example.org");
    // The fifth request and the fourth well-formed address, so it is over the limit of three
    // whether or not the malformed one was counted.
    auto limited = Promote(game, endpoint, "d@example.org");
    ASSERT_TRUE(limited);
    EXPECT_TRUE(limited->failed);
    EXPECT_TRUE(limited->transportError);
    EXPECT_FALSE(limited->reply);
}

TEST(NetworkRequestsTest, PromotionRefusesAPlainRemoteAddressAndAGarbledReply)
{
    OnlineGame game;
    testing_support::LoopbackHttpServer fake;
    auto heard = std::make_shared<Heard>();
    fake.server.Post("/garbled", [heard](httplib::Request const& request, httplib::Response& response) {
        std::lock_guard lock(heard->mutex);
        heard->bodies.push_back(request.body);
        // For a header that is not there this gives an empty text, so a request without
        // authorisation still adds an entry to the list.
        heard->authorizations.push_back(request.get_header_value("Authorization"));
        // The JSON breaks off in the middle under a successful status, so the failure must come
        // from reading the body.
        response.set_content("{\"success\":", "application/json");
    });
    std::string const base = fake.Start();
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);

    // Plain http to a remote host is answered as a failure with no reply, the same way as a broken
    // transfer.
    auto remote = Promote(game, "http://promo.example/email", "a@example.org");
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->failed && remote->transportError && !remote->reply);

    // The fake server is on loopback, so this address is allowed and the request really goes out.
    auto garbled = Promote(game, base + "/garbled", "a@example.org");
    ASSERT_TRUE(garbled);
    EXPECT_TRUE(garbled->failed && garbled->transportError && !garbled->reply);
    std::lock_guard lock(heard->mutex);
    // Exactly one body was heard, that of the garbled request, and it holds nothing but the e-mail
    // address.
    EXPECT_EQ(heard->bodies, std::vector<std::string> { R"({"email":"a@example.org"})" });
    EXPECT_EQ(heard->authorizations, std::vector<std::string> { "" }) << "the session token stays with the game's own backend";
}

}
