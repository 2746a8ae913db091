// The download screen against a content host that a real server cannot imitate: one that holds a pack
// half sent, or cuts it off there.
#include "tests/support/DownloadScreen.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/lobby/UILobby.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/network/BundleManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/assets/ContentHash.h"
#include "engine/storage/FileStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The server configuration of build 14 with content version 1.
constexpr char const* kCONFIG = R"({"DT":0,"EMAIL_PRMOTION_ENDPOINT":"","AOS":{"ESSENTIAL_VERSION":14,"URL":"http://127.0.0.1/store",)"
                                R"("VERSION":{"1.4.0":{"BUNDLE_VERSION":1,"STATE":"Release","VERSION_CODE":14}}}})";

// Serves the build's content host folder; the atlas pack (the largest) is sent up to its middle, then
// held until the gate opens (hold) or cut off (the first time only, for cut).
struct HeldHost {
    enum class Mode { Hold, CutOnce };

    // The gate's initialiser calls http, so http must stay declared before it. The download
    // handler holds its own copies of the gate and counter pointers, which keeps both alive for as
    // long as a request uses them.
    testing_support::LoopbackHttpServer http;
    std::shared_ptr<testing_support::LoopbackHttpServer::Gate> gate = http.MakeGate();
    std::shared_ptr<std::atomic<int>> atlasRequests = std::make_shared<std::atomic<int>>(0);
    std::string base;

    explicit HeldHost(Mode mode)
    {
        http.server.Post("/api/functions/onGetServerData", [](httplib::Request const&, httplib::Response& response) { response.set_content(kCONFIG, "application/json"); });
        fs::path const root = CINESTORY_CONTENT_SERVER_DIR;
        http.server.Get(R"(/(AOS.*))", [root, mode, gate = gate, requests = atlasRequests](httplib::Request const& request, httplib::Response& response) {
            std::string const path = request.matches[1];
            // The rest of the URL is joined to the content folder, so a path with two dots is
            // turned away before any read.
            if (path.find("..") != std::string::npos) {
                response.status = 404;
                return;
            }
            auto body = engine::FileStore::ReadAll(root / path);
            if (!body) {
                response.status = 404;
                return;
            }
            if (path != "AOS/1/atlas") {
                response.set_content(*body, "application/octet-stream");
                return;
            }
            // The increment gives each atlas request its own number even when two run at once, so
            // exactly one of them has count 1 and is the one CutOnce breaks off.
            int const count = ++*requests;
            // The provider below runs after this handler has returned, so the bytes move into a
            // shared string that the provider's capture keeps alive.
            auto shared = std::make_shared<std::string>(std::move(*body));
            // The full size is announced up front. A cut at the middle therefore leaves the client
            // with fewer bytes than it was promised, which it can tell from a short but complete
            // file.
            response.set_content_provider(shared->size(), "application/octet-stream",
                [shared, mode, gate, count](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::size_t const half = shared->size() / 2;
                    bool const holding = mode == Mode::Hold || count == 1;
                    // The provider is called again with a new offset until everything is sent. For
                    // a pack of 1000 bytes, a call at offset 0 writes bytes 0 to 499. The call at
                    // offset 500 then either returns false, which ends the connection, or waits at
                    // the gate and writes the rest.
                    if (holding && offset >= half) {
                        if (mode == Mode::CutOnce)
                            return false;
                        gate->Wait();
                    }
                    // A holding request that starts in the first half stops exactly at the middle,
                    // so the next call begins at half and meets the check above. The second
                    // minimum keeps the write inside the pack.
                    std::size_t const end = holding && offset < half ? std::min(offset + length, half) : offset + length;
                    sink.write(shared->data() + offset, std::min(end, shared->size()) - offset);
                    return true;
                });
        });
        base = http.Start();
    }
    ~HeldHost() { http.Stop(); }

    // The backend address carries the /api prefix of the configuration route, while the content
    // and promotion addresses are the bare host.
    void UseForGame() const { DeploymentSettings::Set({ base + "/api", base, base }); }
};

UIBundle* Screen() { return UIInstanceManager::Instance().GetObject<UIBundle>(); }

// Both conditions are needed: the start-up download is shown over the lobby, so the lobby can
// already exist while packs are still coming in.
bool StartedUp()
{
    auto& screens = UIInstanceManager::Instance();
    return screens.IsCreated<UILobby>() && !screens.IsCreated<UIBundle>();
}

TEST(HeldDownload, ACutOffPackIsFetchedAgainAndNothingTornIsCached)
{
    testing_support::GameHarness game(false);
    HeldHost host(HeldHost::Mode::CutOnce);
    // This comes after the harness, which points each game at the shared backend, and before the
    // first step, so the start-up flow talks to this host.
    host.UseForGame();
    ASSERT_TRUE(game.StepUntil([] {
        UIBundle* screen = Screen();
        return screen && testing_support::ShowsWaiting(*screen);
    })) << "the cut-off download fails the flow and the screen says it waits";
    EXPECT_FALSE(fs::exists(game.DataFolder() / "BundleCache/atlas")) << "nothing of the torn pack is kept";
    ASSERT_TRUE(game.StepUntil(StartedUp)) << "after the wait the flow starts again and completes";
    // The first request is the one cut off, so a completed start-up needs at least a second. The
    // exact number is left open.
    EXPECT_GE(host.atlasRequests->load(), 2);
    EXPECT_TRUE(Varnock::BundleManager::Instance().IsOpen("atlas"));
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop, not an exception.
    for (auto const& entry : fs::recursive_directory_iterator(game.DataFolder() / "BundleCache", error)) {
        if (!entry.is_regular_file())
            continue;
        // A cached file is named after the hash of its content, so a torn one would not match its
        // own name. A file that cannot be hashed yields "?" and fails the comparison too.
        EXPECT_EQ(engine::ContentHash::OfFile(entry.path()).value_or("?"), entry.path().filename().string()) << entry.path();
    }
}

class HeldDownloadScreenshot : public ::testing::TestWithParam<std::string> { };

// The screen mid-download: the bar and its line over the tip, in the player's language.
TEST_P(HeldDownloadScreenshot, TheScreenShowsTheDownloadUnderWay)
{
    testing_support::GameHarness game(false);
    // The language is stored before the first step, so the screen already finds it when it is
    // built.
    Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, GetParam());
    HeldHost host(HeldHost::Mode::Hold);
    host.UseForGame();
    ASSERT_TRUE(game.StepUntil([] {
        UIBundle* screen = Screen();
        return screen && testing_support::ShowsDownload(*screen) && testing_support::ScreenProbe(*screen).Fill("Proceed/Bar/Fill") > 0.2f;
    }));
    // The gate is still closed, so the atlas cannot finish during these frames and the screen
    // stays in its download state.
    game.Step(10);
    UIBundle* screen = Screen();
    ASSERT_NE(screen, nullptr);
    testing_support::ScreenProbe const probe(*screen);
    EXPECT_TRUE(probe.Shown("Proceed"));
    EXPECT_FALSE(probe.Shown("BG")) << "the start-up download lies over the lobby";
    EXPECT_NE(probe.Text("Proceed/Label").find("MB/"), std::string::npos) << probe.Text("Proceed/Label");
    EXPECT_FALSE(probe.Text("Sentence").empty()) << "a loading tip";
    std::string const name = "download-screen-" + GetParam() + ".png";
    auto const file = game.DataFolder() / name;
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    // The picture is first written to the game's data folder; it is copied out, replacing an older
    // one, only when the variable names a folder.
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        fs::copy_file(file, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    // Opening the gate releases the second half of the atlas, and the same start-up must then run
    // to its end.
    host.gate->Open();
    ASSERT_TRUE(game.StepUntil(StartedUp));
}

// The language doubles as the test's name suffix, so the names end in /Korean and /English.
INSTANTIATE_TEST_SUITE_P(Languages, HeldDownloadScreenshot, testing::Values("Korean", "English"), [](auto const& param) { return param.param; });

}
