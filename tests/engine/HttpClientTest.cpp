/*
 * Runs the HTTP client against a server on the loopback interface and checks what reaches the
 * caller: status, body, kind of error, progress, and files on disk. A test registers its routes,
 * calls Start for the base address, and then sends. Transfers run away from the main thread, and
 * their answers wait in the runtime's dispatcher until a frame delivers them, so nothing arrives
 * unless the test steps the runtime. Teardown closes the client before it stops the server.
 */
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "engine/net/HttpClient.h"
#include "engine/task/MainThreadDispatcher.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TestRuntime;

// A loopback server on a free port, serving on its own thread for one test.
using LoopbackServer = testing_support::LoopbackHttpServer;

class HttpClientTest : public ::testing::Test {
protected:
    TestRuntime t;
    LoopbackServer http;
    std::string base;
    // Optional so that SetUp can build it with the dispatcher of a finished runtime, and so that a
    // test can destroy it early. Declared after the runtime, it is also destroyed before it.
    std::optional<engine::HttpClient> client;

    void SetUp() override { client.emplace(t.Runtime().Dispatcher()); }
    void TearDown() override
    {
        // The client goes first, so no transfer is still under way when the server stops.
        // Resetting again after a test has already done so does nothing.
        client.reset();
        http.Stop();
    }

    bool StepUntil(std::function<bool()> const& condition) { return t.StepUntil(condition); }

    // Sends one request and steps frames until its answer has been delivered. If none comes, it
    // records a failure and returns an empty optional, so callers assert on the result before they
    // read it.
    std::optional<engine::HttpResponse> Fetch(engine::HttpRequest request)
    {
        std::optional<engine::HttpResponse> result;
        client->Send(std::move(request), [&](engine::HttpResponse const& response) { result = response; });
        if (!StepUntil([&] { return result.has_value(); }))
            ADD_FAILURE() << "no answer";
        return result;
    }

    // Every file in the folder, temporary ones included.
    std::vector<std::string> FilesIn(fs::path const& folder)
    {
        std::vector<std::string> names;
        // With an error code, a folder that does not exist gives an empty list instead of an
        // exception.
        std::error_code error;
        for (auto const& entry : fs::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file())
                names.push_back(entry.path().lexically_relative(folder).string());
        return names;
    }
};

TEST_F(HttpClientTest, GetReturnsStatusAndBodyOnTheMainThread)
{
    http.server.Get("/hello", [](httplib::Request const&, httplib::Response& response) { response.set_content("hi there", "text/plain"); });
    base = http.Start();

    // The test body runs on the thread that steps the frames, so the callback has to report this
    // same id.
    auto const mainThread = std::this_thread::get_id();
    std::optional<engine::HttpResponse> result;
    std::thread::id answeredOn;
    client->Send(engine::HttpRequest::Get(base + "/hello"), [&](engine::HttpResponse const& response) {
        answeredOn = std::this_thread::get_id();
        result = response;
    });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->Ok()) << result->message;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "hi there");
    EXPECT_EQ(answeredOn, mainThread);
}

TEST_F(HttpClientTest, PostsCarryTheirBodyAndContentType)
{
    http.server.Post("/echo", [](httplib::Request const& request, httplib::Response& response) {
        // Joins type and body in one string, so a single comparison checks both as the server
        // received them.
        response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
    });
    base = http.Start();

    struct Case {
        engine::HttpRequest request;
        std::string expected;
    };
    // The length is explicit because the first byte is zero and would end a plain literal at once.
    // These bytes show that the body is sent unchanged.
    std::string const bytes("\x00\x01\xff", 3);
    // The form is sent with code before name although the fields are given the other way round. A
    // space becomes %20, and the ampersand in the value becomes %26, as a bare one would start a
    // new field.
    std::vector<Case> const cases {
        { engine::HttpRequest::PostJson(base + "/echo", R"({"uid":"a b"})"), R"(application/json|{"uid":"a b"})" },
        { engine::HttpRequest::PostForm(base + "/echo", { { "name", "Mi rae&co" }, { "code", "99" } }),
            "application/x-www-form-urlencoded|code=99&name=Mi%20rae%26co" },
        { engine::HttpRequest::PostBytes(base + "/echo", bytes), "application/octet-stream|" + bytes },
    };
    for (auto const& c : cases) {
        auto const result = Fetch(c.request);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->Ok()) << result->message;
        EXPECT_EQ(result->body, c.expected);
    }
}

TEST_F(HttpClientTest, FailuresAreReportedByKind)
{
    http.server.Get("/missing", [](httplib::Request const&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such clip", "text/plain");
    });
    http.server.Get("/slow", [](httplib::Request const&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        response.set_content("late", "text/plain");
    });
    http.server.Get("/big", [](httplib::Request const&, httplib::Response& response) { response.set_content(std::string(4096, 'x'), "text/plain"); });
    base = http.Start();

    auto slow = engine::HttpRequest::Get(base + "/slow");
    // Seconds, so the client gives up after 200 ms while the server is still sleeping for 600.
    slow.totalTimeout = 0.2;
    auto big = engine::HttpRequest::Get(base + "/big");
    // A quarter of the 4096 bytes the route returns, so the limit is passed while the server
    // itself reports success.
    big.maxBodyBytes = 1024;
    // Port 1 stands for an address nothing answers on.
    struct Case {
        engine::HttpRequest request;
        engine::HttpResponse::Error error;
    };
    // The last two rows cannot be sent over HTTP at all, one for its scheme and one for being
    // empty. They still have to answer through the callback, or Fetch would report that no answer
    // came.
    std::vector<Case> const cases {
        { engine::HttpRequest::Get(base + "/missing"), engine::HttpResponse::Error::Status },
        { slow, engine::HttpResponse::Error::Timeout },
        { big, engine::HttpResponse::Error::TooLarge },
        { engine::HttpRequest::Get("http://127.0.0.1:1/x"), engine::HttpResponse::Error::Network },
        { engine::HttpRequest::Get("file:///etc/hostname"), engine::HttpResponse::Error::Invalid },
        { engine::HttpRequest::Get(""), engine::HttpResponse::Error::Invalid },
    };
    for (auto const& c : cases) {
        auto const result = Fetch(c.request);
        ASSERT_TRUE(result) << c.request.url;
        EXPECT_EQ(result->error, c.error) << c.request.url << ": " << result->message;
        EXPECT_FALSE(result->message.empty());
    }
    // An error status is still a full answer, so the status and the body the server sent are kept
    // beside the error.
    auto const missing = Fetch(engine::HttpRequest::Get(base + "/missing"));
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "no such clip");
}

TEST_F(HttpClientTest, ADownloadAppearsOnlyWhenCompleteAndReportsProgress)
{
    std::string const payload(3 << 20, 'v');
    http.server.Get("/clip.mp4", [payload](httplib::Request const&, httplib::Response& response) { response.set_content(payload, "video/mp4"); });
    base = http.Start();

    // The test creates neither of the two subfolders, so the download has to make them.
    fs::path const target = t.DataFolder() / "Video_N" / "Chapter01" / "clip.mp4";
    std::optional<engine::HttpResponse> result;
    std::vector<engine::HttpProgress> progress;
    client->Send(
        engine::HttpRequest::Download(base + "/clip.mp4", target), [&](engine::HttpResponse const& response) { result = response; },
        [&](engine::HttpProgress const& p) { progress.push_back(p); });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->Ok()) << result->message;
    EXPECT_EQ(fs::file_size(target), payload.size());
    // An exact match on the listing also proves that no temporary file stays behind next to the
    // finished one.
    EXPECT_EQ(FilesIn(t.DataFolder()), std::vector<std::string> { "Video_N/Chapter01/clip.mp4" });
    ASSERT_FALSE(progress.empty());
    // Compares each report with the one before it; a single report passes without a comparison.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].received, progress[i - 1].received);
    EXPECT_EQ(progress.back().total, payload.size());
}

TEST_F(HttpClientTest, AFailedDownloadLeavesNoFile)
{
    // Announces more than it sends, then drops the connection: a truncated body.
    http.server.Get("/cut.mp4", [](httplib::Request const&, httplib::Response& response) {
        // The length announced is 1 MiB. The first call, at offset 0, writes 512 KiB; the next one
        // comes with a larger offset and returns false, which ends the response halfway.
        response.set_content_provider(1 << 20, "video/mp4", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0)
                return false;
            std::string const half(1 << 19, 'h');
            sink.write(half.data(), half.size());
            return true;
        });
    });
    http.server.Get("/gone.mp4", [](httplib::Request const&, httplib::Response& response) { response.status = 404; });
    base = http.Start();

    // Two ways to fail: a body that breaks off, and a 404, whose answer must not be stored under
    // the target name.
    for (std::string const name : { "cut.mp4", "gone.mp4" }) {
        fs::path const target = t.DataFolder() / "Video_N" / name;
        auto const result = Fetch(engine::HttpRequest::Download(base + "/" + name, target));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->Ok()) << name;
        EXPECT_FALSE(fs::exists(target)) << name;
    }
    // Looks at the whole folder, so a leftover partial file under another name would fail the test
    // too.
    EXPECT_TRUE(FilesIn(t.DataFolder()).empty());
}

TEST_F(HttpClientTest, ACancelledTransferNeverAnswersAndLeavesNoFile)
{
    // Sends a start, then holds the rest back until the end of the test.
    auto const release = http.MakeGate();
    http.server.Get("/stuck.mp4", [release](httplib::Request const&, httplib::Response& response) {
        // The 1024 bytes sent at offset 0 let the client report progress; the following call then
        // blocks at the gate, so the transfer can neither finish nor fail by itself.
        response.set_content_provider(1 << 20, "video/mp4", [release](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) {
                std::string const start(1024, 's');
                sink.write(start.data(), start.size());
                return true;
            }
            release->Wait();
            return false;
        });
    });
    base = http.Start();

    fs::path const target = t.DataFolder() / "stuck.mp4";
    bool answered = false;
    std::uint64_t seen = 0;
    auto transfer = client->Send(
        engine::HttpRequest::Download(base + "/stuck.mp4", target), [&](engine::HttpResponse const&) { answered = true; },
        [&](engine::HttpProgress const& p) { seen = p.received; });
    // Waiting for received bytes makes sure the transfer is really running, with its partial file
    // on disk, before it is cancelled.
    ASSERT_TRUE(StepUntil([&] { return seen > 0; }));
    EXPECT_TRUE(transfer.IsActive());
    EXPECT_FALSE(FilesIn(t.DataFolder()).empty()) << "the partial file while it runs";
    transfer.Cancel();
    // The handle turns inactive at once, while the worker may still be cleaning up. That is why
    // the partial file is waited for below instead of being checked right here.
    EXPECT_FALSE(transfer.IsActive());
    // The worker has dropped the transfer once its partial file is gone; nothing it posted before runs.
    EXPECT_TRUE(StepUntil([&] { return FilesIn(t.DataFolder()).empty(); }));
    // Extra frames give an answer that was wrongly posted the chance to run before the flag is
    // read.
    t.Step(3);
    EXPECT_FALSE(answered);
}

TEST_F(HttpClientTest, ClosingTheClientDropsTransfersInFlightAndAnswersNotYetDelivered)
{
    // Both requests to /held block in the server at this gate, so they are still in flight when
    // the client is closed.
    auto const release = http.MakeGate();
    http.server.Get("/held", [release](httplib::Request const&, httplib::Response& response) {
        release->Wait();
        response.set_content("late", "text/plain");
    });
    http.server.Get("/now", [](httplib::Request const&, httplib::Response& response) { response.set_content("early", "text/plain"); });
    base = http.Start();

    bool answered = false;
    client->Send(engine::HttpRequest::Get(base + "/held"), [&](engine::HttpResponse const&) { answered = true; });
    client->Send(engine::HttpRequest::Download(base + "/held", t.DataFolder() / "late.txt"), [&](engine::HttpResponse const&) { answered = true; });
    // Its answer has to arrive while the other two are held, so the test relies on the transfers
    // running side by side. The three callbacks share one flag, and a call from any of them fails
    // the test.
    client->Send(engine::HttpRequest::Get(base + "/now"), [&](engine::HttpResponse const&) { answered = true; });
    // No frame runs meanwhile: the early answer waits in the dispatcher when the client goes.
    auto const deadline = std::chrono::steady_clock::now() + testing_support::kTHREAD_WAIT;
    // Sleeps instead of stepping, because a frame would deliver the early answer and leave nothing
    // undelivered to test. The deadline keeps a missing answer from hanging the test.
    while (t.Runtime().Dispatcher().IsEmpty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(t.Runtime().Dispatcher().IsEmpty()) << "the early answer came";
    client.reset();
    // The frames now run what the dispatcher still holds. The early answer was posted before the
    // client closed, yet its callback must stay silent.
    t.Step(3);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(FilesIn(t.DataFolder()).empty());
}

}
