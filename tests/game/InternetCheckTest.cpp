#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "framework/manager/InternetCheckManager.h"
#include "framework/popup/PopupManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;

// Points the deployment settings at an address for one test.
class DeploymentScope {
public:
    DeploymentScope(std::filesystem::path const& folder, std::optional<std::string> backend)
        : m_File(folder / "deployment-for-test.json")
    {
        if (char const* old = std::getenv("CINESTORY_DEPLOYMENT"))
            m_Old = old;
        Write(backend);
        ::setenv("CINESTORY_DEPLOYMENT", m_File.c_str(), 1);
    }
    ~DeploymentScope()
    {
        if (m_Old)
            ::setenv("CINESTORY_DEPLOYMENT", m_Old->c_str(), 1);
        else
            ::unsetenv("CINESTORY_DEPLOYMENT");
    }
    void Write(std::optional<std::string> const& backend)
    {
        std::ofstream out(m_File);
        if (backend)
            out << R"({ "BACKEND_URL": ")" << *backend << R"(", "CONTENT_URL": "" })";
        else
            out << R"({ "CONTENT_URL": "" })";
    }

private:
    std::filesystem::path m_File;
    std::optional<std::string> m_Old;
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
    testing_support::LoopbackHttpServer http;
    http.server.Get("/api", [](httplib::Request const&, httplib::Response& response) { response.status = 404; });
    std::string const base = http.Start();
    DeploymentScope deployment(game.DataFolder(), base + "/api");
    EXPECT_EQ(Varnock::InternetCheckManager::BackendAddress(), base + "/api");

    auto& check = Varnock::InternetCheckManager::Instance();
    check.Initialization();
    ASSERT_TRUE(game.StepUntil([&] { return check.IsCheckInternet(); })) << "any answer of the server counts";
    EXPECT_FALSE(PopupManager::Instance().IsActivePopup());

    // Port 0 is never served: the next look finds no backend.
    deployment.Write("http://127.0.0.1:0/api");
    ASSERT_TRUE(game.StepUntil([&] { return !check.IsCheckInternet(); }));
    EXPECT_TRUE(PopupManager::Instance().IsActivePopup());
    http.Stop();

    deployment.Write(std::nullopt);
    EXPECT_EQ(Varnock::InternetCheckManager::BackendAddress(), "") << "settings without a backend name none";
}

}
