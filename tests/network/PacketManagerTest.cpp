/*
 * Tests the order, the events and the error handling of a queue that runs network packets one at a
 * time. The queue's connect and idle events and the packets' result handlers all write to one
 * journal, each line stamped with the frame number, and the tests compare that journal with an
 * expected sequence. Packets fetch from a loopback server, and a gate in a handler keeps one in
 * flight where a test needs it. The final test only builds requests and sends none.
 */
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "framework/network/PacketManager.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Varnock::BasedPacket;
using Varnock::BytesPacket;
using Varnock::PacketManager;
using Varnock::TextPacket;

// What the queue did, frame by frame.
struct Journal {
    // Each line is a frame number, a space and the event, such as "12 connect". Split and
    // IdleSince rely on this form.
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::to_string(engine::Time::FrameCount()) + " " + std::move(line)); }
};

class PacketManagerTest : public ::testing::Test {
protected:
    testing_support::TestRuntime t;
    testing_support::LoopbackHttpServer http;
    std::string base;
    Journal journal;

    void SetUp() override
    {
        http.server.Get(R"(/text/(\w+))", [](httplib::Request const& request, httplib::Response& response) {
            response.set_content("text " + std::string(request.matches[1]), "text/plain");
        });
        base = http.Start();
        // The handler refers to this fixture. Disposing of the queue in TearDown also drops its
        // subscribers, so the handler does not carry over to the next test's queue.
        PacketManager::OnConnect().Add([this](bool connect) { journal.Add(connect ? "connect" : "idle"); });
    }
    void TearDown() override
    {
        // Disposal raises idle once more, which still reaches the journal because the fixture's
        // members outlive TearDown.
        if (PacketManager::HasInstance())
            PacketManager::Instance().DisposeObject();
        http.Stop();
    }

    // Makes a packet that journals its own outcome: for the name "a" the event is "a ok text a",
    // or "a error" when the error string is not empty. The result handler captures the fixture, so
    // the packet must not report after it is gone.
    std::shared_ptr<TextPacket> Text(std::string const& name)
    {
        auto packet = std::make_shared<TextPacket>([this, name](std::string const& error, std::string const& result) {
            journal.Add(name + (error.empty() ? " ok " + result : " error"));
        });
        packet->SetPath(base + "/text/" + name);
        return packet;
    }

    // True once the queue has said idle since the journal held `from` lines.
    bool IdleSince(std::size_t from) const
    {
        for (std::size_t i = from; i < journal.lines.size(); ++i)
            if (journal.lines[i].ends_with(" idle"))
                return true;
        return false;
    }
    // The number of lines is taken when the call is made, so an idle already in the journal does
    // not end the wait.
    bool StepUntilIdle() { return t.StepUntil([&, from = journal.lines.size()] { return IdleSince(from); }); }
};

// Splits "12 a ok" into its frame and the rest.
std::pair<std::int64_t, std::string> Split(std::string const& line)
{
    // Only the first space separates; later ones belong to the event, so "12 a ok text a" gives 12
    // and "a ok text a".
    auto const space = line.find(' ');
    return { std::stoll(line.substr(0, space)), line.substr(space + 1) };
}

TEST_F(PacketManagerTest, PacketsRunOneAfterTheOtherInTheOrderAdded)
{
    auto& queue = PacketManager::Instance();
    queue.AddPacket(Text("a"));
    queue.AddPacket(Text("b"));
    EXPECT_TRUE(journal.lines.empty()) << "nothing starts in AddPacket";
    ASSERT_TRUE(StepUntilIdle());

    std::vector<std::string> events;
    std::vector<std::int64_t> frames;
    for (auto const& line : journal.lines) {
        auto [frame, event] = Split(line);
        frames.push_back(frame);
        events.push_back(event);
    }
    // Connect is raised for each packet, but idle only once, when nothing is left to run.
    EXPECT_EQ(events, (std::vector<std::string> { "connect", "a ok text a", "connect", "b ok text b", "idle" }));
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[2], frames[1] + 1) << "the second packet starts on the frame after the first completed";
    EXPECT_EQ(frames[4], frames[3]) << "the queue reports idle as the last packet completes";
}

TEST_F(PacketManagerTest, APacketAddedWhileAnotherRunsWaitsItsTurn)
{
    auto gate = http.MakeGate();
    http.server.Get("/held", [gate](httplib::Request const&, httplib::Response& response) {
        gate->Wait();
        response.set_content("held", "text/plain");
    });
    auto& queue = PacketManager::Instance();
    auto held = Text("held");
    // The path from Text is replaced, but the name stays in the journal. That is why the event
    // reads "held ok held": first the packet's name, then the body.
    held->SetPath(base + "/held");
    queue.AddPacket(held);
    // The first line can only be the connect of the held packet, since its answer is stopped at
    // the gate.
    ASSERT_TRUE(t.StepUntil([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines.back().substr(journal.lines.back().find(' ') + 1), "connect");
    queue.AddPacket(Text("later"));
    t.Step(3);
    EXPECT_EQ(journal.lines.size(), 1u) << "only the first packet has started";
    gate->Open();
    ASSERT_TRUE(StepUntilIdle());
    std::vector<std::string> events;
    for (auto const& line : journal.lines)
        events.push_back(Split(line).second);
    EXPECT_EQ(events, (std::vector<std::string> { "connect", "held ok held", "connect", "later ok text later", "idle" }));
}

TEST_F(PacketManagerTest, AFailedPacketReportsItsErrorAndTheQueueGoesOn)
{
    auto& queue = PacketManager::Instance();
    std::vector<std::string> results;
    auto missing = std::make_shared<BytesPacket>([&](std::string const& error, std::vector<std::uint8_t> const& buf) {
        results.push_back(error.empty() ? "no error" : "error");
        EXPECT_TRUE(buf.empty());
    });
    // No route matches this path, so the server answers 404, which reaches the handler as an error
    // with an empty buffer.
    missing->SetPath(base + "/nothing-here");
    auto bytes = std::make_shared<BytesPacket>([&](std::string const& error, std::vector<std::uint8_t> const& buf) {
        results.push_back(error.empty() ? std::string(buf.begin(), buf.end()) : "error " + error);
    });
    bytes->SetPath(base + "/text/bytes");
    // A packet without a result handler completes like any other.
    auto silent = std::make_shared<BytesPacket>();
    silent->SetPath(base + "/text/silent");
    queue.AddPacket(missing);
    queue.AddPacket(silent);
    queue.AddPacket(bytes);
    ASSERT_TRUE(StepUntilIdle());
    // The silent packet leaves no entry. The last one could run only after both packets before it
    // had completed.
    EXPECT_EQ(results, (std::vector<std::string> { "error", "text bytes" }));
}

// A packet that gives up the whole queue, as the bundle download does after a failure.
class FailingPacket : public BasedPacket {
public:
    explicit FailingPacket(std::function<void()> onCleared)
        : m_OnCleared(std::move(onCleared))
    {
    }
    // The completion argument is unnamed and never called: the routine ends by reporting a
    // download error to the queue instead.
    engine::Routine Execute(Completion) override
    {
        // Clearing the queue drops its reference to this packet while the routine is still
        // running. The local pointer keeps the object, and the callback stored in it, alive until
        // the routine ends.
        auto const keep = shared_from_this();
        // Waits a frame, so the error comes after the queue has started the packet and not from
        // inside that start.
        co_await engine::NextFrame {};
        PacketManager::Instance().ResDownloadError(m_OnCleared);
    }
    void DisposePacket() override
    {
        // Counts the calls before passing on to the base, so the test can see whether the queue
        // disposed of the packet.
        ++disposed;
        BasedPacket::DisposePacket();
    }
    int disposed { 0 };

private:
    std::function<void()> m_OnCleared;
};

TEST_F(PacketManagerTest, AnErrorClearsTheQueueAndThenCallsBack)
{
    auto& queue = PacketManager::Instance();
    // A packet added from the callback runs alone: the dropped ones were gone before it came.
    auto failing = std::make_shared<FailingPacket>([&] {
        journal.Add("cleared");
        queue.AddPacket(Text("after"));
    });
    auto dropped1 = Text("dropped1");
    auto dropped2 = Text("dropped2");
    queue.AddPacket(failing);
    queue.AddPacket(dropped1);
    queue.AddPacket(dropped2);
    // Six is the length of the whole expected sequence. The five frames after it would let a
    // dropped packet, or a second idle, show up as an extra line.
    ASSERT_TRUE(t.StepUntil([&] { return journal.lines.size() >= 6; }));
    t.Step(5);
    std::vector<std::string> events;
    for (auto const& line : journal.lines)
        events.push_back(Split(line).second);
    // The failing packet gives the first connect and clearing the queue gives idle. Only then does
    // the callback write "cleared" and add its packet, which accounts for the last three events.
    EXPECT_EQ(events, (std::vector<std::string> { "connect", "idle", "cleared", "connect", "after ok text after", "idle" }))
        << "the queue was empty before the callback and takes new packets after the error";
    EXPECT_EQ(failing->disposed, 0) << "a cleared queue drops its packets without disposing them";
}

TEST_F(PacketManagerTest, DisposingTheQueueSaysIdleOnceAndForgetsItsSubscribers)
{
    auto gate = http.MakeGate();
    http.server.Get("/held", [gate](httplib::Request const&, httplib::Response& response) {
        gate->Wait();
        response.set_content("held", "text/plain");
    });
    auto held = Text("held");
    held->SetPath(base + "/held");
    PacketManager::Instance().AddPacket(held);
    ASSERT_TRUE(t.StepUntil([&] { return !journal.lines.empty(); })) << "the held packet has started";
    PacketManager::Instance().DisposeObject();
    EXPECT_FALSE(PacketManager::HasInstance());
    // Released after the disposal, the reply finds no queue to report to, and the server's handler
    // can return.
    gate->Open();
    t.Step(5);

    // A new queue raises its events to new subscribers only.
    PacketManager::Instance().AddPacket(Text("next"));
    // Connect and idle of the first queue make two lines. The third comes from the new packet's
    // own handler, which does not depend on the queue's subscribers.
    ASSERT_TRUE(t.StepUntil([&] { return journal.lines.size() >= 3; }));
    t.Step(5);
    std::vector<std::string> events;
    for (auto const& line : journal.lines)
        events.push_back(Split(line).second);
    EXPECT_EQ(events, (std::vector<std::string> { "connect", "idle", "next ok text next" }))
        << "the held packet never answers; the old subscriber hears nothing of the new queue";
}

// Each case prepares a fresh packet and inspects the request built from it. Form data or a header
// decides first, then a body that is not empty, and otherwise the request is a GET. In the last
// case the body "{}" is dropped and, with no field to encode, the form is empty.
TEST(PacketRequest, TheRequestFollowsFormThenBody)
{
    struct Case {
        char const* name;
        std::function<void(TextPacket&)> setUp;
        engine::HttpRequest::Method method;
        std::string contentType;
        std::string body;
        // The number of extra headers expected; the content type is held separately and does not
        // count.
        std::size_t headers;
    };
    std::vector<Case> const cases {
        { "nothing: a GET", [](TextPacket&) {}, engine::HttpRequest::Method::Get, "", "", 0 },
        { "an empty body: a GET", [](TextPacket& p) { p.AddBody(""); }, engine::HttpRequest::Method::Get, "", "", 0 },
        { "a body: a JSON POST", [](TextPacket& p) { p.AddBody(R"({"a":1})"); }, engine::HttpRequest::Method::Post, "application/json", R"({"a":1})", 0 },
        { "a field: a form POST", [](TextPacket& p) { p.AddParameter("k", "v w"); }, engine::HttpRequest::Method::Post,
            "application/x-www-form-urlencoded", "k=v%20w", 0 },
        { "a header makes a form POST, over a body", [](TextPacket& p) { p.AddBody("{}"); p.AddHeader("X-Key", "1"); },
            engine::HttpRequest::Method::Post, "application/x-www-form-urlencoded", "", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TextPacket packet;
        // Nothing has to listen at this address, because the request is built but not sent.
        packet.SetPath("http://127.0.0.1:1/x");
        c.setUp(packet);
        auto const request = packet.CreateWWW();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.url, "http://127.0.0.1:1/x");
        EXPECT_EQ(request.contentType, c.contentType);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.headers.size(), c.headers);
    }
}

}
