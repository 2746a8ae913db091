/*
 * Tests the HTTP server that hands a block of bytes to a video player on the same machine. The
 * first two tests speak raw HTTP through Exchange, so they see the exact reply bytes and the
 * moment the connection closes. The third checks which URLs are accepted, and the last one runs
 * the engine's video player against a live server. The servers here bind to port 0 when they are
 * started, so the tests read the real port or URL back after Start.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/Waits.h"

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/media/FfmpegVideoPlayer.h"
#include "engine/net/SimpleHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One exchange over a plain socket: sends request (nothing when empty) and reads until the server closes.
std::string Exchange(int port, std::string const& request)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // With no request, only the writing side is shut down: the server sees the end of the
        // stream at once, while a reply could still be read.
        if (!request.empty())
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        else
            ::shutdown(fd, SHUT_WR);
        char buffer[4096];
        for (;;) {
            pollfd wait { fd, POLLIN, 0 };
            // Ten seconds without data ends the loop, so a silent server yields a short reply and
            // a failed comparison instead of a hanging test.
            if (::poll(&wait, 1, 10000) <= 0)
                break;
            ssize_t const got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            // TCP may deliver the reply in pieces of any size, so they are joined by their
            // received length; the buffer has no terminating zero.
            reply.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return reply;
}

std::vector<std::uint8_t> Bytes(std::string const& text) { return { text.begin(), text.end() }; }

TEST(SimpleHttpServer, EveryRequestGetsTheWholeVideoOneAfterTheOther)
{
    engine::SimpleHttpServer server(Bytes("0123456789"), "http://127.0.0.1:0/video/");
    ASSERT_TRUE(server.Start());
    ASSERT_GT(server.Port(), 0);
    EXPECT_EQ(server.Url(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/video/");
    std::string const whole = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123456789";
    // The path, the Range header, the method and the HTTP version differ, yet the reply must be
    // the same 200 with all ten bytes.
    for (char const* request : { "GET /video/clip.mp4 HTTP/1.1\r\nHost: x\r\n\r\n", "GET /other HTTP/1.1\r\nRange: bytes=4-\r\n\r\n",
             "POST / HTTP/1.0\r\n\r\n" })
        EXPECT_EQ(Exchange(server.Port(), request), whole) << request;
    EXPECT_TRUE(server.IsServing());
    server.Stop();
    EXPECT_FALSE(server.IsServing());
}

TEST(SimpleHttpServer, AClientThatSendsNoRequestEndsTheServing)
{
    engine::SimpleHttpServer server(Bytes("x"), "http://localhost:0/");
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(Exchange(server.Port(), ""), "");
    // The client can see its connection close before the server reports that it stopped, so the
    // flag is polled up to a deadline.
    auto const deadline = std::chrono::steady_clock::now() + testing_support::kTHREAD_WAIT;
    while (server.IsServing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(server.IsServing());
}

TEST(SimpleHttpServer, RefusesAnyAddressOffTheLoopback)
{
    // Besides foreign hosts, this covers the wrong scheme, a missing port and a port above 65535.
    for (char const* url : { "http://0.0.0.0:8080/", "http://192.168.1.20:8080/", "http://example.com:8080/", "http://[::]:8080/",
             "https://127.0.0.1:8080/", "http://127.0.0.1/", "http://127.0.0.1:99999/" }) {
        engine::SimpleHttpServer server(Bytes("x"), url);
        EXPECT_FALSE(server.IsValid()) << url;
        EXPECT_FALSE(server.Start()) << url;
    }
    for (char const* url : { "http://127.0.0.1:0/", "http://127.8.0.1:0/a/", "http://[::1]:0/" })
        EXPECT_TRUE(engine::SimpleHttpServer(Bytes("x"), url).IsValid()) << url;
}

TEST(SimpleHttpServer, TheEnginesPlayerPlaysADemoClipFromIt)
{
    testing_support::TestRuntime t;
    std::filesystem::path clip;
    for (auto const& root : t.Runtime().GetResources().Roots())
        if (auto file = root / "TestClips" / "TEST_CLIP.mp4"; std::filesystem::exists(file))
            clip = file;
    ASSERT_FALSE(clip.empty()) << "the generated test clip is missing";
    std::ifstream in(clip, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    engine::SimpleHttpServer server(std::move(bytes), "http://127.0.0.1:0/play/");
    ASSERT_TRUE(server.Start());
    auto& player = t.Scene().CreateObject("Video").AddComponent<engine::FfmpegVideoPlayer>();
    int ends = 0;
    player.loopPointReached.Add([&ends](engine::VideoPlayer&) { ++ends; });
    player.SetSource(engine::VideoSource::Url(server.Url() + "TEST_CLIP.mp4"));
    player.Play();
    ASSERT_TRUE(t.StepUntil([&] { return player.IsPrepared(); }));
    EXPECT_NEAR(player.Length(), 2.0, 0.05);
    ASSERT_TRUE(t.StepUntil([&] { return ends > 0; }));
    EXPECT_GT(player.Frame(), 50);
    // The player gives up its source before the server stops, so it is not left with a URL that
    // nobody answers.
    player.SetSource({});
    server.Stop();
}

}
