/*
 * Drives BackendManager against a development server on loopback, frame by frame: a test starts a
 * request, steps the runtime until the callback has stored its answer, then compares the manager's
 * state with what the server itself reports. Where the server has to misbehave or stall, a
 * LoopbackHttpServer takes its place and UseBackend points the client at it. The manager is a
 * singleton, so the tests that use it build their OnlineGame first, which sets the backend address
 * before the manager is asked for anything. The typing of event values needs no runtime and is
 * checked from a table.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/LoopbackHttpServer.h"

#include "framework/localization/LocalizationSettings.h"
#include "game/network/BackendManager.h"

#include "engine/storage/FileStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using kAUTH_STATE = BackendManager::kAUTH_STATE;
using kINIT_STATE = BackendManager::kINIT_STATE;
using kPLAY_GAMES_MODE = BackendManager::kPLAY_GAMES_MODE;
using testing_support::OnlineGame;

TEST(BackendManagerTest, DependencyCheckHandsItsResultToTheNextFrameAndIsNotRepeated)
{
    // With false the fixture runs no dependency check of its own, so the call below is the first
    // one.
    OnlineGame game(false);
    BackendManager& backend = BackendManager::Instance();
    // A list instead of a flag: a callback that ran twice would show as an extra element.
    std::vector<bool> answers;
    backend.CheckAndFixDependenciesAsync([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "the answer never comes inside the call";
    ASSERT_TRUE(game.rt.StepUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool> { true });
    EXPECT_EQ(backend.InitState(), kINIT_STATE::Complete);

    // No frame is stepped after this call, so the second answer counts only if it came before the
    // call returned.
    backend.CheckAndFixDependenciesAsync([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool> { true, true })) << "after a success the check answers at once";
}

TEST(BackendManagerTest, FailedDependencyCheckAnswersFalseAndChecksAgainLater)
{
    OnlineGame game(false);
    BackendManager& backend = BackendManager::Instance();
    // The check has to fail on this address. The state then goes back to None, not to some final
    // failed state, which is what leaves room for another try.
    testing_support::UseBackend("ftp://127.0.0.1/api");
    std::optional<bool> answer;
    backend.CheckAndFixDependenciesAsync([&](bool ok) { answer = ok; });
    ASSERT_TRUE(game.rt.StepUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(backend.InitState(), kINIT_STATE::None);

    // Only the address changes here. The manager is neither disposed nor initialised again, so the
    // success below shows that the earlier failure was not kept.
    testing_support::UseBackend(game.BackendUrl());
    answer.reset();
    backend.CheckAndFixDependenciesAsync([&](bool ok) { answer = ok; });
    ASSERT_TRUE(game.rt.StepUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST(BackendManagerTest, GuestSignInMakesAUserTheServerKnowsAndKeepsTheTokenPrivate)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    EXPECT_EQ(backend.GetUUID(), "") << "nobody is signed in yet";
    std::vector<bool> connects;
    // Subscribed before the sign-in starts, as the first event, true, marks the beginning of the
    // wait and the second, false, its end.
    BackendManager::OnConnect().Add([&](bool connect) { connects.push_back(connect); });

    EXPECT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    EXPECT_EQ(connects, (std::vector<bool> { true, false }));
    std::string const uid = backend.GetUUID();
    ASSERT_FALSE(uid.empty());
    // The server is asked directly with the token, so the id is compared with the server's record
    // and not with the manager's own copy.
    auto const user = game.server.Get("/api/auth/user", backend.Token());
    EXPECT_EQ(user.status, 200);
    EXPECT_EQ(user.json.value("uid", ""), uid);
    // The default is the opposite of the expected value, so a reply without the field fails the
    // test too.
    EXPECT_TRUE(user.json.value("anonymous", false));

    auto const session = engine::FileStore::DataFile(BackendManager::kSESSION_FILE);
    struct stat info {};
    ASSERT_EQ(::stat(session.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the owner may read the token";
    for (auto const& line : game.rt.Problems())
        EXPECT_EQ(line.find(backend.Token()), std::string::npos) << "the token was logged: " << line;
}

TEST(BackendManagerTest, ReloadableUserSignsInWithoutANewSignInAcrossARestartOfTheManager)
{
    OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const uid = BackendManager::Instance().GetUUID();

    // As on the next start: a new manager reads the kept session.
    BackendManager::Instance().DisposeObject();
    // The fixture prepared only the disposed manager. The new one needs its own Initialization and
    // check before it has the kept session, and the id is then there with no sign-in call.
    game.CheckDependencies();
    EXPECT_EQ(BackendManager::Instance().GetUUID(), uid);
    int connects = 0;
    // Counted from here on, so the two events of the first guest sign-in are left out.
    BackendManager::OnConnect().Add([&](bool) { ++connects; });
    // With a kept session the kind of sign-in makes no difference: asking for Play Games also
    // answers with the guest's id and does not switch accounts.
    for (auto signIn : { &BackendManager::SignInGuest, &BackendManager::SignInWithPlayGames }) {
        EXPECT_EQ(game.SignIn(signIn), kAUTH_STATE::Success);
        EXPECT_EQ(BackendManager::Instance().GetUUID(), uid);
    }
    EXPECT_EQ(connects, 0) << "a reload waits for no sign-in";
}

TEST(BackendManagerTest, RevokedSessionIsForgottenAndTheGuestSignInStartsAnew)
{
    OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const uid = BackendManager::Instance().GetUUID();
    // Another copy of the session signs out: this token is revoked on the server.
    ASSERT_EQ(game.server.Post("/api/auth/signout", "", BackendManager::Instance().Token()).status, 200);
    // The manager still holds the revoked token when this starts. One call has to drop it and make
    // a new guest, because the caller sees a plain Success and only the id differs.
    EXPECT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    EXPECT_NE(BackendManager::Instance().GetUUID(), uid);
}

// What a broken or hostile backend may answer a sign-in: never a session, never a crash.
TEST(BackendManagerTest, GuestSignInTakesOnlyAWholeSession)
{
    struct Case {
        int status;
        char const* body;
    };
    OnlineGame game;
    // In order: text that is not JSON, a uid of the wrong type, no token, an empty token, an array
    // instead of an object, and a complete session under status 500. The last shows that a good
    // body does not make up for an error status.
    for (Case const c : { Case { 200, "not json" }, Case { 200, R"({"uid":5,"token":"t"})" }, Case { 200, R"({"uid":"u"})" },
             Case { 200, R"({"uid":"u","token":""})" }, Case { 200, "[]" }, Case { 500, R"({"uid":"u","token":"t"})" } }) {
        SCOPED_TRACE(c.body);
        testing_support::LoopbackHttpServer fake;
        // The case is captured by value because the handler runs on the server's side, outside
        // this loop body; the body pointer inside it refers to a string literal and stays valid.
        fake.server.Post("/api/auth/guest", [c](httplib::Request const&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "application/json");
        });
        // Each case has a server of its own, so the client is pointed anew after Start has given
        // the address.
        testing_support::UseBackend(fake.Start() + "/api");
        EXPECT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Failure);
        // The game lives through the whole loop, so a session wrongly taken from one case would
        // also spoil the ones after it. Memory and file are both checked, since a session left in
        // either could come back later.
        EXPECT_EQ(BackendManager::Instance().GetUUID(), "");
        EXPECT_FALSE(engine::FileStore::Exists(engine::FileStore::DataFile(BackendManager::kSESSION_FILE)));
    }
}

// One behaviour of the simulated game-services client and the answer the sign-in must give for it.
// The name becomes the last part of the test's name.
struct PlayGamesCase {
    char const* name;
    kPLAY_GAMES_MODE mode;
    kAUTH_STATE expected;
};

class PlayGamesSignInTest : public testing::TestWithParam<PlayGamesCase> { };

TEST_P(PlayGamesSignInTest, AnswersAsTheGameServicesClientDoes)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    // The mode has to be set before the sign-in, which meets the simulated client on its way.
    backend.SetPlayGamesMode(GetParam().mode);
    std::vector<bool> connects;
    BackendManager::OnConnect().Add([&](bool connect) { connects.push_back(connect); });
    EXPECT_EQ(game.SignIn(&BackendManager::SignInWithPlayGames), GetParam().expected);
    EXPECT_EQ(connects, (std::vector<bool> { true, false })) << "every wait that starts also ends";
    if (GetParam().expected == kAUTH_STATE::Success) {
        // Stops the test here when there is no user, before the lines below reach into it.
        ASSERT_TRUE(backend.CurrentUser());
        EXPECT_FALSE(backend.CurrentUser()->anonymous);
        EXPECT_EQ(backend.CurrentUser()->providers, std::vector<std::string> { "playgames" });
    } else {
        EXPECT_EQ(backend.GetUUID(), "");
    }
}

// A refusal is reported as Cancel, apart from the two cases where the server code is empty or
// never comes, which are Failure. GoogleTest wants the generated names unique and without spaces
// or punctuation, which is why each case carries a short name.
INSTANTIATE_TEST_SUITE_P(Modes, PlayGamesSignInTest,
    testing::Values(PlayGamesCase { "Succeed", kPLAY_GAMES_MODE::Succeed, kAUTH_STATE::Success },
        PlayGamesCase { "Refuse", kPLAY_GAMES_MODE::Refuse, kAUTH_STATE::Cancel },
        PlayGamesCase { "EmptyCode", kPLAY_GAMES_MODE::EmptyCode, kAUTH_STATE::Failure },
        PlayGamesCase { "NeverAnswer", kPLAY_GAMES_MODE::NeverAnswer, kAUTH_STATE::Failure }),
    [](auto const& param) { return std::string(param.param.name); });

TEST(BackendManagerTest, MissingServerCodeFailsAfterTenSecondsOfGameTime)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    backend.SetPlayGamesMode(kPLAY_GAMES_MODE::NeverAnswer);
    std::optional<kAUTH_STATE> answer;
    // Called directly and not through the fixture's SignIn, which would step on to the answer by
    // itself; here the frames are counted.
    backend.SignInWithPlayGames([&](kAUTH_STATE state) { answer = state; });
    // The authentication answers on the next frame; then 600 frames of 1/60 s make the limit.
    EXPECT_FALSE(game.rt.StepFrames([&] { return answer.has_value(); }, 590));
    // 590 frames are about 9.83 s and must bring no answer; up to 20 more reach 610, about 10.17
    // s. The ten-second limit lies between the two, with a few frames to spare on either side.
    EXPECT_TRUE(game.rt.StepFrames([&] { return answer.has_value(); }, 20));
    EXPECT_EQ(answer, kAUTH_STATE::Failure);
}

TEST(BackendManagerTest, LinkTurnsTheGuestIntoAGameServicesAccountKeepingItsId)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    // Link returns an optional, so the comparison with false also fails when no answer came at
    // all; an empty optional is not equal to false.
    EXPECT_EQ(game.Link(), false) << "nobody to link";

    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const uid = backend.GetUUID();
    backend.SetPlayGamesMode(kPLAY_GAMES_MODE::Refuse);
    // A refused link has to leave the guest signed in and unchanged, as the next attempt starts
    // from the same session.
    EXPECT_EQ(game.Link(), false);
    backend.SetPlayGamesMode(kPLAY_GAMES_MODE::Succeed);
    EXPECT_EQ(game.Link(), true);
    EXPECT_EQ(backend.GetUUID(), uid);
    auto const user = game.server.Get("/api/auth/user", backend.Token());
    // The default is true, so a reply that lacks the field cannot pass for a linked account.
    EXPECT_FALSE(user.json.value("anonymous", true));
    EXPECT_EQ(backend.CurrentUser()->providers, std::vector<std::string> { "playgames" });

    // The same game-services account cannot be linked to a second guest.
    backend.SignOut();
    // This is a new guest, as the sign-out forgot the first. The mode is still Succeed, so the
    // simulated client is not what turns the link down.
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    EXPECT_EQ(game.Link(), false);
}

TEST(BackendManagerTest, SignOutRevokesTheTokenAndForgetsTheSession)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    // Copied before the sign-out, because the server is asked about this very token afterwards.
    std::string const token = backend.Token();
    backend.SignOut();
    EXPECT_EQ(backend.GetUUID(), "");
    EXPECT_FALSE(engine::FileStore::Exists(engine::FileStore::DataFile(BackendManager::kSESSION_FILE)));
    // The manager forgets the session within the call, but the server learns of it over later
    // frames, so the token is tried until it answers 401.
    ASSERT_TRUE(game.rt.StepUntil([&] { return game.server.Get("/api/auth/user", token).status == 401; }));
}

TEST(BackendManagerTest, PushTopicFollowsTheSwitchAndTheLanguage)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const uid = backend.GetUUID();
    std::string const language = Varnock::LocalizationSettings::Instance().GetCurrentLanguage();
    // Reads the server's store afresh on each call, so it can be polled while frames are stepped.
    auto topics = [&] { return game.server.Db().Topics(uid); };

    backend.SetPushable(false);
    EXPECT_FALSE(backend.IsPush()) << "off before on changes nothing";
    backend.SetPushable(true);
    ASSERT_TRUE(game.rt.StepUntil([&] { return topics() == std::vector<std::string> { language }; }));
    EXPECT_TRUE(backend.IsPush());
    backend.SetPushable(true);
    // Switching on twice gives no new state to wait for. A few frames leave time for a second
    // request, and the list must still hold the one topic.
    game.rt.Step(3);
    EXPECT_EQ(topics(), std::vector<std::string> { language });

    // A topic left over from another language goes too when the switch turns off.
    ASSERT_EQ(game.server.Send("PUT", "/api/messaging/topics/English", backend.Token()).status, 200);
    backend.SetPushable(false);
    // The list must become empty, so both the topic of the current language and the extra one have
    // to go.
    ASSERT_TRUE(game.rt.StepUntil([&] { return topics().empty(); }));
}

// The client runs transfers side by side, yet the topic changes reach the server in the order they were
// made: a removal answered late must not come after the subscription that followed it.
TEST(BackendManagerTest, TopicChangesReachTheServerInTheOrderTheyWereMade)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    // Neither change is waited for; no frame is stepped before the client is pointed at the fake
    // server below.
    backend.SetPushable(true);
    backend.SetPushable(false);

    // Shared between the server's handlers and the test, hence the mutex. The handlers hold the
    // shared pointer too, so the log lives as long as they do.
    struct Log {
        std::mutex mutex;
        std::vector<std::string> done; // method and topic, as each answer was made
        // Raised when a removal arrives, before it waits at the gate, while done grows only when
        // one is answered. The difference is what is being held back.
        int removalsSeen { 0 };
    };
    auto log = std::make_shared<Log>();
    testing_support::LoopbackHttpServer fake;
    auto const removals = fake.MakeGate();
    fake.server.Delete("/api/messaging/topics/(.*)", [log, removals](httplib::Request const& request, httplib::Response&) {
        {
            // The lock ends with this block, before the wait. Held across it, it would block read
            // on the test's side, and the gate would never be opened.
            std::lock_guard lock(log->mutex);
            ++log->removalsSeen;
        }
        removals->Wait();
        std::lock_guard lock(log->mutex);
        log->done.push_back("DELETE " + request.matches[1].str());
    });
    fake.server.Put("/api/messaging/topics/(.*)", [log](httplib::Request const& request, httplib::Response&) {
        std::lock_guard lock(log->mutex);
        log->done.push_back("PUT " + request.matches[1].str());
    });
    testing_support::UseBackend(fake.Start() + "/api");
    // Runs a query under the lock and returns its result by value, so nothing in the log is used
    // once the lock is released.
    auto const read = [log](auto what) {
        std::lock_guard lock(log->mutex);
        return what(*log);
    };

    backend.SetPushable(true);
    ASSERT_TRUE(game.rt.StepUntil([&] { return read([](Log& l) { return l.removalsSeen > 0; }); }));
    // Ten frames give the subscription a chance to overtake, if the client were to send it before
    // the removal is answered.
    game.rt.Step(10);
    EXPECT_TRUE(read([](Log& l) { return l.done.empty(); })) << "nothing overtakes the removal held back";
    removals->Open();
    std::string const language = Varnock::LocalizationSettings::Instance().GetCurrentLanguage();
    // The check for an empty list comes first, as back() on an empty vector is undefined.
    ASSERT_TRUE(game.rt.StepUntil([&] { return read([](Log& l) { return !l.done.empty() && l.done.back().starts_with("PUT"); }); }));
    auto const done = read([](Log& l) { return l.done; });
    EXPECT_EQ(done.back(), "PUT " + language);
    EXPECT_EQ(std::count_if(done.begin(), done.end(), [](std::string const& line) { return line.starts_with("PUT"); }), 1);
    // One entry is the PUT, so the others are removals: with two removals seen, done must hold
    // three entries, the PUT last.
    EXPECT_EQ(static_cast<int>(done.size()), read([](Log& l) { return l.removalsSeen; }) + 1) << "every removal answered before the subscription";
    fake.Stop();
}

struct TypingCase {
    char const* text;
    engine::Json expected;
};

TEST(BackendManagerTest, EventValuesAreTypedIntegerThenFloatingThenText)
{
    // Only a text that is a number from end to end is typed: "12abc" and " 4" stay text, and so
    // does "nan". 9223372036854775807 is the largest 64-bit signed integer and stays an integer;
    // the twenty-digit number does not fit and becomes the floating value 1e20.
    std::vector<TypingCase> const cases {
        { "3", 3 },
        { "-7", -7 },
        { "9223372036854775807", std::int64_t { 9223372036854775807 } },
        { "2.5", 2.5 },
        { "1e3", 1000.0 },
        { "99999999999999999999", 1e20 },
        { "word", "word" },
        { "12abc", "12abc" },
        { "", "" },
        { " 4", " 4" },
        { "nan", "nan" },
    };
    for (auto const& c : cases) {
        engine::Json const typed = BackendManager::TypedParameters({ { "v", c.text } })["v"];
        EXPECT_EQ(typed, c.expected) << '"' << c.text << '"';
        // The type is compared as well, because JSON numbers can be equal across types: 1000 and
        // 1000.0 would pass the line above.
        EXPECT_EQ(typed.type(), c.expected.type()) << '"' << c.text << '"';
    }
}

TEST(BackendManagerTest, EventReachesTheServerWithTypedParametersOnlyWithConsent)
{
    OnlineGame game;
    BackendManager& backend = BackendManager::Instance();
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), kAUTH_STATE::Success);
    std::string const uid = backend.GetUUID();
    backend.SetAnalyticsConsent(false);
    // Nothing waits for this event. Had it been sent, it would break the count of one or the name
    // compared below.
    backend.Event("SKIPPED", {});
    backend.SetAnalyticsConsent(true);
    backend.Event("SELECT_CHOICE", { { "COUNT", "3" }, { "RATE", "2.5" }, { "NAME", "left" } });
    auto events = [&] { return game.server.Db().Events(uid); };
    ASSERT_TRUE(game.rt.StepUntil([&] { return !events().empty(); }));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].first, "SELECT_CHOICE");
    // Both sides are parsed, so the order of the keys does not matter: NAME was given last above
    // and stands second here.
    EXPECT_EQ(nlohmann::json::parse(events()[0].second), nlohmann::json::parse(R"({"COUNT":3,"NAME":"left","RATE":2.5})"));
}

}
