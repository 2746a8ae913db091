/*
 * Checks how game requests travel to a backend and how replies, failures and settings come back.
 * The fixture runs a loopback server whose handler records each request on a server thread, while
 * the test thread steps the game until the callback delivers an Outcome. A test must start its
 * server and set the deployment addresses before it sends anything. The configuration test uses a
 * full development backend instead, and the last test reads settings files without any server.
 */
#include "tests/support/DevBackendGame.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/DataManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/network/NetworkManager.h"

#include "framework/manager/GameManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a request's callback received. Wrapped in an optional, it also tells "not answered yet"
// apart from an answer that is an error.
struct Outcome {
    engine::Json reply;
    bool isError { false };
};

// One request as the loopback server saw it.
struct Seen {
    std::string path;
    std::string body;
    std::string contentLength;
    std::string authorization;
};

class NetworkManagerTest : public ::testing::Test {
protected:
    testing_support::TestRuntime t;
    testing_support::LoopbackHttpServer http;
    // Guards seen, which the handler fills on a server thread. The entry is added before the
    // response is set, so it is there once a test has its answer.
    std::mutex mutex;
    std::vector<Seen> seen;

    // Called by the tests that want these routes and not from SetUp, because one test registers a
    // route of its own before it starts the server.
    void Serve()
    {
        http.server.Post(R"(/api/functions/(\w+))", [this](httplib::Request const& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                seen.push_back({ request.path, request.body, request.get_header_value("Content-Length"), request.get_header_value("Authorization") });
            }
            // The function name picks the answer: valid JSON, a body that is not JSON, an error
            // status with a JSON body, or 404 for any other name.
            std::string const name = request.matches[1];
            if (name == "echo")
                response.set_content(R"({"echo":true})", "application/json");
            else if (name == "notjson")
                response.set_content("<html>", "text/html");
            else if (name == "refused") {
                response.status = 403;
                response.set_content(R"({"error":{"code":"permission-denied"}})", "application/json");
            } else {
                response.status = 404;
            }
        });
        std::string const base = http.Start();
        DeploymentSettings::Set({ base + "/api", base, base });
    }

    // Turns the asynchronous request into a blocking one by stepping the game until the callback
    // has run. If no answer comes, it records a failure and returns an empty optional, so callers
    // assert on the result before they read it.
    std::optional<Outcome> Call(std::string const& function, std::optional<engine::Json> node)
    {
        std::optional<Outcome> outcome;
        NetworkManager::Instance().Request(function, std::move(node), [&](engine::Json const& reply, bool isError) { outcome = Outcome { reply, isError }; });
        if (!t.StepUntil([&] { return outcome.has_value(); }))
            ADD_FAILURE() << "no answer from " << function;
        return outcome;
    }

    void TearDown() override
    {
        // Asking for the instance could create one, and a test may already have disposed of it, so
        // its existence is checked first. The manager goes before the server stops.
        if (NetworkManager::HasInstance())
            NetworkManager::Instance().DisposeObject();
        http.Stop();
    }
};

TEST_F(NetworkManagerTest, AFunctionCallPostsTheCompactBodyWithTheToken)
{
    Serve();
    NetworkManager::Instance().SetTokenSource([] { return std::string("tok123"); });
    NetworkManager::Instance().SetUserIdSource([] { return std::string("user-1"); });
    // The default node supplies UUID, from the user id source, and API_TYPE, from the argument 1.
    // The two children are appended after them.
    auto node = NetworkManager::Instance().GetDefaultNode(1);
    NetworkManager::AddChildNode(node, "CHAR_INDEX", 3);
    NetworkManager::AddChildNode(node, "COUNT", 5);
    auto const outcome = Call("echo", node);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->isError);
    EXPECT_EQ(outcome->reply, engine::Json::parse(R"({"echo":true})"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/api/functions/echo");
    // The body is compared as text, not as parsed JSON, so the order of the keys and the absence
    // of spaces count as well.
    EXPECT_EQ(seen[0].body, R"({"UUID":"user-1","API_TYPE":1,"CHAR_INDEX":3,"COUNT":5})");
    EXPECT_EQ(seen[0].authorization, "Bearer tok123");
}

TEST_F(NetworkManagerTest, WithoutANodeTheBodyIsEmptyAndWithoutATokenThereIsNoAuthorization)
{
    Serve();
    NetworkManager::Instance().SetTokenSource([] { return std::string(); });
    auto const outcome = Call("echo", std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->isError);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].contentLength, "0");
    // The server library returns an empty string for a header that was not sent, which is how a
    // missing Authorization was recorded.
    EXPECT_EQ(seen[0].authorization, "");
}

TEST_F(NetworkManagerTest, FailuresAnswerAsErrorsWithoutAReply)
{
    Serve();
    struct Case {
        char const* function;
        char const* why;
    };
    // The name "unknown" still matches the route's pattern, so its 404 comes from the handler's
    // last branch.
    for (auto const& c : { Case { "notjson", "a reply that is not JSON" }, Case { "refused", "an error status" }, Case { "unknown", "no such function" } }) {
        SCOPED_TRACE(c.why);
        auto const outcome = Call(c.function, std::nullopt);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->isError);
        // The refused call did carry a JSON body, yet an error hands the callback a null reply, so
        // callers cannot read details from it.
        EXPECT_TRUE(outcome->reply.is_null());
    }
    // Nobody listening, and no backend address at all.
    http.Stop();
    // The list copies the current backend address before the loop starts, so the settings replaced
    // in the first pass do not affect it. That address still names the port of the server just
    // stopped.
    for (auto const& backend : { DeploymentSettings::Current().BACKEND_URL, std::string() }) {
        SCOPED_TRACE(backend.empty() ? "no address" : "nobody listening");
        DeploymentSettings::Set({ backend, "", "" });
        auto const outcome = Call("echo", std::nullopt);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->isError);
    }
}

TEST_F(NetworkManagerTest, ACallWhoseManagerIsGoneNeverAnswers)
{
    auto gate = http.MakeGate();
    http.server.Post("/api/functions/slow", [gate](httplib::Request const&, httplib::Response& response) {
        gate->Wait();
        response.set_content("{}", "application/json");
    });
    std::string const base = http.Start();
    DeploymentSettings::Set({ base + "/api", base, base });
    bool answered = false;
    NetworkManager::Instance().Request("slow", std::nullopt, [&](engine::Json const&, bool) { answered = true; });
    // These frames let the request get under way. The closed gate makes sure that no answer can
    // arrive before the manager is disposed of.
    t.Step(3);
    NetworkManager::Instance().DisposeObject();
    // The reply is released only now, when its manager is gone, and the frames that follow give a
    // late callback the chance to show itself.
    gate->Open();
    t.Step(10);
    EXPECT_FALSE(answered);
}

TEST(ServerData, TheConfigurationComesFromTheBackendWithThePlatformOverrides)
{
    testing_support::TestRuntime t;
    testing_support::DevBackend backend;
    testing_support::UseForGame(backend);
    // The call is made for its effect of creating the game manager; the result is not needed.
    Varnock::GameManager::Instance();
    auto& data = DataManager::Instance();

    // An optional, so that the wait can tell "no answer yet" from the answer false, which means
    // success.
    std::optional<bool> failed;
    NetworkManager::Instance().ReqGetServerData([&](bool isError) { failed = isError; });
    ASSERT_TRUE(t.StepUntil([&] { return failed.has_value(); }));
    EXPECT_FALSE(*failed);
    ASSERT_NE(data.GetServerData(), nullptr);
    // A copy, not a pointer: the comparison at the end needs the values as they were before the
    // failed second request.
    ServerData const loaded = *data.GetServerData();
    EXPECT_EQ(loaded.ESSENTIAL_VERSION, 14);
    EXPECT_EQ(loaded.URL, backend.BaseUrl() + "/other/store.php") << "the platform's value";
    EXPECT_EQ(loaded.EMAIL_PRMOTION_ENDPOINT, backend.BaseUrl() + "/api/promotion/email") << "the top-level value";
    ASSERT_TRUE(loaded.VERSION.has_value());
    EXPECT_EQ(loaded.VERSION->VERSION_CODE, 14);
    EXPECT_EQ(loaded.VERSION->BUNDLE_VERSION, 1);

    // A failure keeps what was stored.
    backend.Stop();
    // Without the reset, the next wait would end at once on the first request's answer.
    failed.reset();
    NetworkManager::Instance().ReqGetServerData([&](bool isError) { failed = isError; });
    ASSERT_TRUE(t.StepUntil([&] { return failed.has_value(); }));
    EXPECT_TRUE(*failed);
    ASSERT_NE(data.GetServerData(), nullptr);
    EXPECT_EQ(*data.GetServerData(), loaded);
}

// Each case writes its text to a file and compares what Read returns. An absent expected value
// means the whole file is refused, while a missing key only leaves its own field empty.
TEST(Deployment, TheSettingsFileIsReadStrictly)
{
    testing_support::TestRuntime t;
    struct Case {
        char const* name;
        // Absent text means that no file is written at all, which differs from an empty file.
        std::optional<std::string> text;
        std::optional<DeploymentSettings> expected;
    };
    std::vector<Case> const cases {
        { "all three, trailing slashes dropped",
            R"({"BACKEND_URL":"http://127.0.0.1:9/api/","CONTENT_URL":"http://127.0.0.1:9","PROMOTION_URL":"http://h//"})",
            DeploymentSettings { "http://127.0.0.1:9/api", "http://127.0.0.1:9", "http://h" } },
        { "a missing key stays empty", R"({"CONTENT_URL":"http://c"})", DeploymentSettings { "", "http://c", "" } },
        { "a value that is not text", R"({"BACKEND_URL":5})", std::nullopt },
        { "not an object", R"(["http://a"])", std::nullopt },
        { "not JSON", "BACKEND_URL=http://a", std::nullopt },
        { "no file", std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const file = t.DataFolder() / "deployment-case.json";
        // All cases share one file name, so the previous case's file must go, or the "no file"
        // case would read it.
        fs::remove(file);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before Read opens the file.
        if (c.text)
            std::ofstream(file) << *c.text;
        EXPECT_EQ(DeploymentSettings::Read(file), c.expected);
    }
}

}
