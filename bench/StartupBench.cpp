// Start-up to the first frame in a real window (an X display; Xvfb will do), against the floor measured in
// the same run: a bare SDL2 program that opens a window and presents one cleared frame.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/dev/bench/StartupBench [runs]
//
// Each program runs with a probe preloaded that notes when the loader handed over (before main) and when
// the first frame was presented, counts the shared objects loaded by then, and ends the program there. The
// game starts on a fresh data folder, as on a first start; its first frame is the title's.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double Now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Start {
    double beforeMain { 0 };  // seconds from the spawn to the end of loading
    double firstFrame { 0 };  // seconds from the spawn to the first frame presented
    int sharedObjects { 0 };
};

// One start of a program; nothing when it ended without presenting a frame or took more than 60 s.
std::optional<Start> MeasureStart(std::string const& program, std::vector<std::string> const& extraEnvironment)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The probe writes to descriptor 3 of the child, a copy of the pipe's write end without close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.emplace_back("LD_PRELOAD=" CINESTORY_FIRST_FRAME_PROBE);
    environment.emplace_back("CINESTORY_PROBE_FD=3");
    environment.emplace_back("SDL_AUDIODRIVER=dummy");
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };

    double const spawnedAt = Now();
    pid_t pid = 0;
    int const spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "could not start %s\n", program.c_str());
        return std::nullopt;
    }
    // The line comes when the first frame is presented; end of file when the program ended without one.
    std::string line;
    char buffer[256];
    fd_set ready;
    double const giveUpAt = spawnedAt + 60;
    while (line.find('\n') == std::string::npos && Now() < giveUpAt) {
        FD_ZERO(&ready);
        FD_SET(pipeFds[0], &ready);
        timeval wait { 1, 0 };
        if (select(pipeFds[0] + 1, &ready, nullptr, nullptr, &wait) <= 0)
            continue;
        ssize_t const got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    double loadedAt = 0;
    double presentedAt = 0;
    int objects = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %d", &loadedAt, &presentedAt, &objects) != 3) {
        std::fprintf(stderr, "%s presented no frame\n", program.c_str());
        return std::nullopt;
    }
    return Start { loadedAt - spawnedAt, presentedAt - spawnedAt, objects };
}

struct Summary {
    std::string name;
    std::optional<Start> median;
};

// Medians over a number of starts; the environment of each start is made for its run.
Summary Measure(std::string const& name, std::string const& program, int runs, std::function<std::vector<std::string>(int)> const& environmentOf)
{
    std::vector<Start> starts;
    for (int run = 0; run < runs; ++run)
        if (auto start = MeasureStart(program, environmentOf(run)))
            starts.push_back(*start);
    Summary summary { name, std::nullopt };
    if (starts.empty())
        return summary;
    auto middle = [&](auto member) {
        std::vector<double> values;
        for (auto const& s : starts)
            values.push_back(s.*member);
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    summary.median = Start { middle(&Start::beforeMain), middle(&Start::firstFrame), starts.back().sharedObjects };
    std::printf("  %-22s first frame %7.1f ms   loading before main %6.1f ms (%4.1f %%)   shared objects %d   (%zu runs)\n", name.c_str(),
        summary.median->firstFrame * 1000, summary.median->beforeMain * 1000, 100 * summary.median->beforeMain / summary.median->firstFrame,
        summary.median->sharedObjects, starts.size());
    return summary;
}

}

int main(int argc, char** argv)
{
    int const runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run under an X server, e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0]);
        return 2;
    }
    fs::path const scratch = fs::temp_directory_path() / ("cinestory-startup-bench-" + std::to_string(getpid()));

    std::printf("Start-up to the first frame in a window, median of %d runs:\n", runs);
    Summary const floor = Measure("bare SDL2 window", CINESTORY_BARE_SDL_WINDOW, runs, [](int) { return std::vector<std::string> {}; });
    // A fresh data folder for every run of the game: each is a first start.
    Summary const game = Measure("game title", CINESTORY_GAME_BINARY, runs, [&](int run) {
        fs::path const data = scratch / ("data-" + std::to_string(run));
        fs::create_directories(data);
        return std::vector<std::string> { "CINESTORY_DATA_DIR=" + data.string() };
    });
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (floor.median && game.median)
        std::printf("Ratio: game title / bare SDL2 window %.2fx (goal <= 2)\n", game.median->firstFrame / floor.median->firstFrame);
    else
        std::printf("Ratio: n/a (a program presented no frame)\n");
    return 0;
}
