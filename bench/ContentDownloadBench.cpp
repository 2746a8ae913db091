// A cold content download: the game on a fresh data folder downloads the demo content (every pack and
// chapter 1's videos) from the development backend on loopback through its download screen, frame by frame
// at 60 fps as in play, against curl fetching the same files one after another on one connection in the
// same run. Also the longest frame of the game's own work while the download screen is up, and while it
// downloads (the goal is none over 16.7 ms).
#include "BenchGame.h"

#include "game/GameScene.h"
#include "framework/network/DeploymentSettings.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/lobby/UILobby.h"

#include "framework/ui/UIInstanceManager.h"

#include "engine/assets/ContentHash.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench_game::Backend;

// The game headless on a fresh data folder, pointed at the backend.
struct Game : bench_game::HeadlessGame {
    using HeadlessGame::HeadlessGame;

    void Step() { runtime->Tick(platform.PaceFrame(runtime->Clock().targetFrameRate)); }
};

bool StartedUp()
{
    auto& screens = UIInstanceManager::Instance();
    return screens.IsCreated<UILobby>() && !screens.IsCreated<UIBundle>();
}

// The host's files behind what the game cached (a pack is filed by name and content hash), with each
// folder's catalogue: the paths below the content host, in the host folder's order.
std::vector<std::string> DownloadedFiles(fs::path const& host, fs::path const& cache)
{
    std::map<std::string, std::vector<std::string>> hashesByName;
    std::error_code error;
    for (auto const& name : fs::directory_iterator(cache, error))
        for (auto const& version : fs::directory_iterator(name.path(), error))
            hashesByName[name.path().filename().string()].push_back(version.path().filename().string());
    std::vector<std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(host, error)) {
        if (!entry.is_regular_file())
            continue;
        auto const known = hashesByName.find(entry.path().filename().string());
        if (known == hashesByName.end())
            continue;
        auto const hash = engine::ContentHash::OfFile(entry.path());
        if (!hash || std::find(known->second.begin(), known->second.end(), *hash) == known->second.end())
            continue;
        fs::path const folder = entry.path().parent_path().lexically_relative(host);
        std::string const catalogue = (folder / "BundleData.json").string();
        if (fs::exists(host / catalogue) && std::find(files.begin(), files.end(), catalogue) == files.end())
            files.push_back(catalogue);
        files.push_back(entry.path().lexically_relative(host).string());
    }
    return files;
}

// curl fetching the files one after another (one process, one connection); seconds, or a negative number
// when curl failed.
double CurlSeconds(std::string const& base, std::vector<std::string> const& files)
{
    std::vector<std::string> words { "curl", "--silent", "--fail", "--show-error" };
    for (std::string const& file : files) {
        words.push_back(base + "/" + file);
        words.push_back("--output");
        words.push_back("/dev/null");
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    auto const start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_ColdContentDownload(benchmark::State& state)
{
    Backend backend;
    double oursTotal = 0;
    double curlTotal = 0;
    double longestFrame = 0;
    double longestDownloadFrame = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Game game(backend.base);
        // Frames at 60 fps to an absolute deadline, as the game's loop paces them; only the frame's own work
        // is timed. The download's time runs from the screen's first frame to the lobby's.
        auto next = Clock::now();
        auto const bound = next + std::chrono::minutes(5);
        std::optional<Clock::time_point> opened;
        while (!StartedUp()) {
            if (Clock::now() > bound) {
                state.SkipWithError("the download did not reach the lobby in five minutes");
                return;
            }
            auto const frameStart = Clock::now();
            game.Step();
            double const frame = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            if (UIBundle* screen = UIInstanceManager::Instance().GetObject<UIBundle>()) {
                if (!opened)
                    opened = frameStart;
                longestFrame = std::max(longestFrame, frame);
                if (screen->State() == UIBundle::kSTATE::Download)
                    longestDownloadFrame = std::max(longestDownloadFrame, frame);
            }
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        if (!opened) {
            state.SkipWithError("the download screen never opened");
            return;
        }
        double const ours = std::chrono::duration<double>(Clock::now() - *opened).count();

        fs::path const host = CINESTORY_CONTENT_SERVER_DIR;
        auto const files = DownloadedFiles(host, game.data.path / "BundleCache");
        bytes = 0;
        for (std::string const& file : files)
            bytes += static_cast<std::size_t>(fs::file_size(host / file));
        double const curl = CurlSeconds(backend.base, files);
        if (curl < 0) {
            state.SkipWithError("curl could not fetch the files");
            return;
        }
        oursTotal += ours;
        curlTotal += curl;
    }
    double const runs = static_cast<double>(state.iterations());
    state.counters["ours_s"] = oursTotal / runs;
    state.counters["curl_s"] = curlTotal / runs;
    state.counters["ours_per_curl"] = oursTotal / curlTotal;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["longest_download_frame_ms"] = longestDownloadFrame;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ColdContentDownload)->Unit(benchmark::kSecond)->Iterations(3);

}

BENCHMARK_MAIN();
