#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "framework/manager/InternetCheckManager.h"
#include "framework/network/DeploymentSettings.h"
#include "framework/popup/PopupManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testing_support::GameHarness;

// Keeps a loopback port bound without listening once its server has stopped: a connection to it is
// refused at once, and a server binding any free port is not handed this one.
class HeldPort {
public:
    explicit HeldPort(int port)
        : m_Socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Past the stopped server's closed connections, which carry its reuse options.
        int const reuse = 1;
        ::setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        ::setsockopt(m_Socket, SOL_SOCKET, SO_REUSEPORT, &reuse, sizeof reuse);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Held = m_Socket >= 0 && ::bind(m_Socket, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0;
    }
    ~HeldPort()
    {
        if (m_Socket >= 0)
            ::close(m_Socket);
    }
    HeldPort(HeldPort const&) = delete;
    HeldPort& operator=(HeldPort const&) = delete;
    bool Held() const { return m_Held; }

private:
    int m_Socket;
    bool m_Held { false };
};

// Closes the shared popup when it is open; true when it was.
bool ClosePopup(GameHarness& game)
{
    if (!PopupManager::Instance().IsActivePopup())
        return false;
    game.PressBack();
    EXPECT_TRUE(game.StepFrames([] { return !PopupManager::Instance().IsActivePopup(); }, 120));
    return true;
}

TEST(InternetCheckTest, TheWarningComesAtTheStartAndOncePerLoss)
{
    struct Case {
        char const* name;
        std::vector<bool> looks; // the first at Initialization, then one every five seconds
        std::vector<bool> warned;
    };
    Case const cases[] = {
        { "always there", { true, true, true }, { false, false, false } },
        { "lost, down, back, lost again", { true, false, false, true, false }, { false, true, false, false, true } },
        { "down from the start", { false, false, true }, { true, false, false } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.Step(2);
        auto& check = Varnock::InternetCheckManager::Instance();
        std::size_t look = 0;
        check.SetProbe([&](std::function<void(bool)> done) { done(c.looks[std::min(look++, c.looks.size() - 1)]); });
        check.Initialization();
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(game.StepFrames([&] { return look > i; }, 5 * 60 + 2));
            }
            EXPECT_EQ(check.IsCheckInternet(), c.looks[i]) << "look " << i;
            EXPECT_EQ(ClosePopup(game), c.warned[i]) << "look " << i;
        }
    }
}

TEST(InternetCheckTest, OnTheDesktopTheConfiguredBackendIsLookedAt)
{
    GameHarness game;
    game.Step(2);
    auto& check = Varnock::InternetCheckManager::Instance();
    testing_support::LoopbackHttpServer http;
    http.server.Get("/api", [](httplib::Request const&, httplib::Response& response) { response.status = 404; });
    std::string const base = http.Start();
    DeploymentSettings::Set({ base + "/api", "", "" });

    check.Initialization();
    ASSERT_TRUE(game.StepUntil([&] { return check.IsCheckInternet(); })) << "any answer of the server counts";
    EXPECT_FALSE(PopupManager::Instance().IsActivePopup());

    // The backend goes away: the next look finds nothing there and warns.
    int const port = std::stoi(base.substr(base.rfind(':') + 1));
    http.Stop();
    HeldPort const held(port);
    if (!held.Held())
        GTEST_SKIP() << "another program took port " << port << " as soon as the server let it go";
    ASSERT_TRUE(game.StepUntil([&] { return !check.IsCheckInternet(); }));
    EXPECT_TRUE(PopupManager::Instance().IsActivePopup());
}

TEST(InternetCheckTest, WithoutABackendNothingIsReachable)
{
    GameHarness game;
    game.Step(2);
    DeploymentSettings::Set({}); // the harness's game has the development backend
    auto& check = Varnock::InternetCheckManager::Instance();
    check.Initialization();
    game.Step(1);
    EXPECT_FALSE(check.IsCheckInternet());
    EXPECT_TRUE(ClosePopup(game)) << "warned at the start";
}

}
