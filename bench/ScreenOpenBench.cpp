// The opening frames of the demo's screens, opened the way the game opens them: the game headless on a fresh
// data folder against the development backend on loopback, from its first frame through the title, the
// content download screen (its download and load phases) and the hand-over to the lobby; then, from the
// lobby, the chapter select, the chapter map of chapter 1, the album and the settings, each opened by the
// lobby's own button handler (or the chapter entry flow) and closed again before the next.
//
// For each screen: the longest of its first frames (the frame that opens it and the next three), in wall
// time and in the main thread's CPU time, which the other programs on a busy machine do not inflate. The
// budget of an opening frame is one 60 fps frame, 16.7 ms. A screen that waits for its pictures, or opens
// behind a download screen, also reports the frames from the touch until it is there ("_wait": the longest
// of them; "_wait_frames": how many). The chat's opening frames are in TextOpenBench.
#include "BenchGame.h"

#include "framework/network/DeploymentSettings.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/GameScene.h"
#include "game/manager/TableManager.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/setting/UISetting.h"

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frame that opens a screen and this many after it.
constexpr int kOPENING_FRAMES = 4;

using bench_game::Backend;

double ThreadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameCost {
    double wallMs { 0 };
    double cpuMs { 0 };
    void Keep(FrameCost const& frame)
    {
        wallMs = std::max(wallMs, frame.wallMs);
        cpuMs = std::max(cpuMs, frame.cpuMs);
    }
};

// The game headless on a fresh data folder, pointed at the backend, stepped at 60 fps to an absolute
// deadline as its loop paces frames; only the frame's own work is timed.
struct Game : bench_game::HeadlessGame {
    using HeadlessGame::HeadlessGame;
    Clock::time_point deadline = Clock::now();

    // One frame, with what runs in it before the tick (a button's handler runs inside the frame too).
    FrameCost Step(std::function<void()> const& before = {})
    {
        auto const wall = Clock::now();
        double const cpu = ThreadCpuMs();
        if (before)
            before();
        runtime->Tick(platform.PaceFrame(runtime->Clock().targetFrameRate));
        FrameCost const cost { std::chrono::duration<double, std::milli>(Clock::now() - wall).count(), ThreadCpuMs() - cpu };
        deadline += std::chrono::microseconds(16667);
        if (deadline < Clock::now())
            deadline = Clock::now();
        std::this_thread::sleep_until(deadline);
        return cost;
    }

    // Steps until the condition holds; false after the bound.
    bool StepUntil(std::function<bool()> const& done, int frames = 60 * 60)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    struct Opening {
        // The frame in which the screen is there first and the next kOPENING_FRAMES - 1.
        FrameCost opening;
        // The frames from the touch (`open` runs at the start of the first) to the one before it is there:
        // a screen that waits for its pictures, or a download screen before it.
        FrameCost waiting;
        int waitingFrames { 0 };
    };

    // The longest of those frames; nullopt when the screen never opens.
    std::optional<Opening> Open(std::function<void()> const& open, std::function<bool()> const& opened)
    {
        Opening result;
        FrameCost frame = Step(open);
        for (int wait = 0; !opened() && wait < 60 * 60; ++wait) {
            result.waiting.Keep(frame);
            ++result.waitingFrames;
            frame = Step();
        }
        if (!opened())
            return std::nullopt;
        result.opening = frame;
        for (int after = 1; after < kOPENING_FRAMES; ++after)
            result.opening.Keep(Step());
        return result;
    }
};

UIInstanceManager& Screens() { return UIInstanceManager::Instance(); }

void BM_OpenDemoScreens(benchmark::State& state)
{
    Backend backend;
    std::map<std::string, std::vector<FrameCost>> figures;
    std::map<std::string, std::vector<int>> waitingFrames;
    for (auto _ : state) {
        Game game(backend.base);

        // Title, download screen, hand-over: each frame filed under the screen it ran on.
        FrameCost title;
        FrameCost titleFirst;
        FrameCost download;
        // The frame that makes the lobby and the download screen over it.
        FrameCost downloadFirst;
        bool downloadSeen = false;
        FrameCost load;
        FrameCost handOver;
        int lobbyFrames = -1;
        bool first = true;
        auto const bound = Clock::now() + std::chrono::minutes(5);
        while (lobbyFrames < kOPENING_FRAMES) {
            if (Clock::now() > bound) {
                state.SkipWithError("the game did not reach the lobby in five minutes");
                return;
            }
            bool const bundleBefore = Screens().IsCreated<UIBundle>();
            auto const stateBefore = bundleBefore ? Screens().GetObject<UIBundle>()->State() : UIBundle::kSTATE::None;
            bool const lobbyBefore = Screens().IsCreated<UILobby>() && !bundleBefore;
            FrameCost const frame = game.Step();
            if (first) {
                titleFirst = frame;
                first = false;
            }
            if (lobbyBefore || (Screens().IsCreated<UILobby>() && !Screens().IsCreated<UIBundle>())) {
                ++lobbyFrames;
                handOver.Keep(frame);
            } else if (!bundleBefore && !Screens().IsCreated<UIBundle>()) {
                title.Keep(frame);
            } else if (stateBefore == UIBundle::kSTATE::Load || stateBefore == UIBundle::kSTATE::Complete) {
                load.Keep(frame);
            } else {
                download.Keep(frame);
                if (!std::exchange(downloadSeen, true))
                    downloadFirst = frame;
            }
        }
        figures["title_first"].push_back(titleFirst);
        figures["title"].push_back(title);
        figures["download"].push_back(download);
        figures["download_first"].push_back(downloadFirst);
        figures["load"].push_back(load);
        figures["lobby"].push_back(handOver);

        // The lobby settled: the first start's consent agreed, the sign-in answered.
        game.StepUntil([] { return Screens().IsCreated<UIPrivacyAgeAgreePopup>(); }, 120);
        if (auto* consent = Screens().GetObject<UIPrivacyAgeAgreePopup>()) {
            consent->OnTouchAgree();
            game.StepUntil([] { return !Screens().IsCreated<UIPrivacyAgeAgreePopup>(); });
        }
        for (int frame = 0; frame < 120; ++frame)
            game.Step();

        auto const lobby = [] { return Screens().GetObject<UILobby>(); };
        auto const close = [&game](auto destroy) {
            game.Step(destroy);
            for (int frame = 0; frame < 30; ++frame)
                game.Step();
        };
        if (!lobby()) {
            state.SkipWithError("the lobby closed");
            return;
        }

        auto const open = [&](char const* name, std::function<void()> const& how, std::function<bool()> const& opened) {
            auto const cost = game.Open(how, opened);
            if (cost) {
                figures[name].push_back(cost->opening);
                figures[std::string(name) + "_wait"].push_back(cost->waiting);
                waitingFrames[std::string(name) + "_wait_frames"].push_back(cost->waitingFrames);
            }
            return cost.has_value();
        };
        // The chapter's videos were downloaded with the content, so the map opens without asking for them.
        bool const opened = open("chapter_select", [&] { lobby()->OnTouchStory(); }, [] { return Screens().IsCreated<UIChapterSelect>(); })
            && open("chapter_map", [] { ChapterEntryFlow::Enter(TableManager::Instance().GetChapterSeqData(1)); },
                [] { return Screens().IsCreated<UIChapterMap>(); });
        if (!opened) {
            state.SkipWithError("the chapter select or map did not open");
            return;
        }
        close([] { Screens().Destroy<UIChapterMap>(); });
        close([] { Screens().Destroy<UIChapterSelect>(); });
        if (!open("album", [&] { lobby()->OnTouchAlbum(); }, [] { return Screens().IsCreated<UIAlbum>(); })) {
            state.SkipWithError("the album did not open");
            return;
        }
        close([] { Screens().Destroy<UIAlbum>(); });
        if (!open("settings", [&] { lobby()->OnTouchSetting(); }, [] { return Screens().IsCreated<UISetting>(); })) {
            state.SkipWithError("the settings did not open");
            return;
        }
        close([] { Screens().Destroy<UISetting>(); });
    }
    for (auto const& [name, runs] : figures) {
        double wall = 0;
        double cpu = 0;
        for (FrameCost const& run : runs) {
            wall += run.wallMs;
            cpu += run.cpuMs;
        }
        state.counters[name + "_ms"] = wall / static_cast<double>(runs.size());
        state.counters[name + "_cpu_ms"] = cpu / static_cast<double>(runs.size());
    }
    for (auto const& [name, runs] : waitingFrames) {
        double frames = 0;
        for (int run : runs)
            frames += run;
        state.counters[name] = frames / static_cast<double>(runs.size());
    }
}
BENCHMARK(BM_OpenDemoScreens)->Unit(benchmark::kSecond)->Iterations(1);

}

BENCHMARK_MAIN();
