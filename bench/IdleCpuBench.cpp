// Idle CPU of a still screen in a real window (an X display; Xvfb will do), against reference programs
// measured in the same run: a bare SDL2 window loop of our own (poll, clear, present, sleep to the next
// sixtieth) and, when the `renpy` package is installed, a tiny Ren'Py game sitting on its main menu.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/dev/bench/IdleCpuBench [seconds [warm-up seconds]]
//
// Measured: the engine on a still screen of 500 graphics (this program again, in its own window), and the
// game itself on a first start, whose start-up screens keep fading their logos while it is measured, so
// its figure is that of an animated screen, not of a still one.
//
// Each program runs on its own for a warm-up, then its user and system CPU time over the measured stretch
// is read from /proc and divided by the wall time: the number of cores it keeps busy.

#include "BenchScreens.h"

#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlPlatform.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bare loop loads SDL2 at run time, so this program needs none of SDL's headers (those stay in the
// engine); the few calls it makes have stable C signatures.
int RunBareSdlLoop()
{
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    if (!sdl) {
        std::fprintf(stderr, "libSDL2 not found: %s\n", dlerror());
        return 1;
    }
    auto load = [&](char const* name) {
        void* symbol = dlsym(sdl, name);
        if (!symbol) {
            std::fprintf(stderr, "libSDL2 lacks %s\n", name);
            std::exit(1);
        }
        return symbol;
    };
    auto init = reinterpret_cast<int (*)(unsigned)>(load("SDL_Init"));
    auto createWindow = reinterpret_cast<void* (*)(char const*, int, int, int, int, unsigned)>(load("SDL_CreateWindow"));
    auto createRenderer = reinterpret_cast<void* (*)(void*, int, unsigned)>(load("SDL_CreateRenderer"));
    auto pollEvent = reinterpret_cast<int (*)(void*)>(load("SDL_PollEvent"));
    auto setDrawColor = reinterpret_cast<int (*)(void*, unsigned char, unsigned char, unsigned char, unsigned char)>(load("SDL_SetRenderDrawColor"));
    auto clear = reinterpret_cast<int (*)(void*)>(load("SDL_RenderClear"));
    auto present = reinterpret_cast<void (*)(void*)>(load("SDL_RenderPresent"));
    auto delay = reinterpret_cast<void (*)(unsigned)>(load("SDL_Delay"));
    auto ticks = reinterpret_cast<std::uint64_t (*)()>(load("SDL_GetTicks64"));

    constexpr unsigned kINIT_VIDEO = 0x20;
    constexpr int kCENTERED = 0x2FFF0000;
    constexpr unsigned kRENDERER_ACCELERATED = 0x2;
    constexpr std::uint32_t kQUIT_EVENT = 0x100;
    if (init(kINIT_VIDEO) != 0)
        return 1;
    void* window = createWindow("Bare SDL2 loop", kCENTERED, kCENTERED, 1280, 720, 0);
    void* renderer = window ? createRenderer(window, -1, kRENDERER_ACCELERATED) : nullptr;
    if (!renderer)
        renderer = window ? createRenderer(window, -1, 0) : nullptr;
    if (!renderer)
        return 1;
    alignas(8) unsigned char event[128];
    std::uint64_t next = ticks();
    for (;;) {
        while (pollEvent(event) != 0) {
            std::uint32_t type = 0;
            std::memcpy(&type, event, sizeof type);
            if (type == kQUIT_EVENT)
                return 0;
        }
        setDrawColor(renderer, 24, 24, 28, 255);
        clear(renderer);
        present(renderer);
        next += 16;
        std::uint64_t const now = ticks();
        if (next > now)
            delay(static_cast<unsigned>(next - now));
        else
            next = now;
    }
}

// Our engine in a window on a still screen of 250 labels and 250 images, until it is told to quit.
int RunStillScreen()
{
    engine::SdlPlatform platform("Still screen");
    if (!platform.IsOpen())
        return 1;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    bench::AddEventSystem(runtime.GetScene());
    bench::BuildGrid(runtime.GetScene());
    return runtime.Run();
}

// User plus system seconds of a running process, from /proc/PID/stat (fields 14 and 15, in clock ticks).
std::optional<double> CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto const close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field)
        values.push_back(field);
    // After the command: state is field 3, utime field 14, stime field 15.
    if (values.size() < 13)
        return std::nullopt;
    double const ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(values[11]) + std::stod(values[12])) / ticks;
}

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> extraEnvironment;
    std::string absentReason; // non-empty: not measured, and why
};

std::optional<double> MeasureCores(Program const& program, double warmupSeconds, double seconds)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.insert(environment.end(), program.extraEnvironment.begin(), program.extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = program.argv;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "%s: could not start %s\n", program.name.c_str(), argv[0]);
        return std::nullopt;
    }
    auto stillRunning = [&] { return waitpid(pid, nullptr, WNOHANG) == 0; };
    std::this_thread::sleep_for(std::chrono::duration<double>(warmupSeconds));
    std::optional<double> result;
    if (stillRunning()) {
        auto const cpu0 = CpuSeconds(pid);
        auto const t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        auto const cpu1 = CpuSeconds(pid);
        double const wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (cpu0 && cpu1 && stillRunning())
            result = (*cpu1 - *cpu0) / wall;
    }
    if (!result)
        std::fprintf(stderr, "%s: the program ended before it could be measured\n", program.name.c_str());
    // Asked to quit, then stopped for good if it lingers.
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && stillRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (stillRunning()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return result;
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-sdl")
        return RunBareSdlLoop();
    if (argc > 1 && std::string(argv[1]) == "--still-screen")
        return RunStillScreen();

    double const seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 6.0;
    double const warmupSeconds = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 4.0;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run under an X server, e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0]);
        return 2;
    }

    fs::path const scratch = fs::temp_directory_path() / ("cinestory-idle-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch / "data");

    std::vector<Program> programs;
    programs.push_back({ "bare SDL2 loop", { fs::canonical("/proc/self/exe").string(), "--bare-sdl" }, {}, {} });
    programs.push_back({ "engine still screen", { fs::canonical("/proc/self/exe").string(), "--still-screen" }, {}, {} });
    programs.push_back({ "game first start", { CINESTORY_GAME_BINARY }, { "CINESTORY_DATA_DIR=" + (scratch / "data").string() }, {} });

    Program renpy { "Ren'Py main menu", {}, {}, {} };
    fs::path const renpyBinary = "/usr/games/renpy";
    if (!fs::exists(renpyBinary)) {
        renpy.absentReason = "Ren'Py is not installed (Debian package renpy)";
    } else {
        // Copied, then compiled once before the measured run, so neither the source tree nor the measurement
        // sees Ren'Py compiling its scripts.
        fs::copy(CINESTORY_BENCH_SOURCE_DIR "/renpy-idle", scratch / "renpy-idle", fs::copy_options::recursive);
        fs::path const log = scratch / "renpy-compile.log";
        std::string const compile = renpyBinary.string() + " " + (scratch / "renpy-idle").string() + " compile > " + log.string() + " 2>&1";
        if (std::system(compile.c_str()) != 0) {
            // Its last words say why (Debian's 8.0.3 on Python 3.11, for one, stops on an AST check).
            std::ifstream file(log);
            std::string line;
            std::string last;
            while (std::getline(file, line))
                if (!line.empty())
                    last = line;
            renpy.absentReason = "Ren'Py did not start the reference game: " + last;
        }
        renpy.argv = { renpyBinary.string(), (scratch / "renpy-idle").string() };
        renpy.extraEnvironment = { "RENPY_PATH_TO_SAVES=" + (scratch / "renpy-saves").string(), "SDL_AUDIODRIVER=dummy" };
    }
    programs.push_back(renpy);

    std::printf("Idle CPU over %.1f s after %.1f s of warm-up, in cores (1.0 = one core busy):\n", seconds, warmupSeconds);
    std::vector<std::optional<double>> cores;
    for (auto const& program : programs) {
        if (!program.absentReason.empty()) {
            std::printf("  %-18s absent: %s\n", program.name.c_str(), program.absentReason.c_str());
            cores.emplace_back();
            continue;
        }
        cores.push_back(MeasureCores(program, warmupSeconds, seconds));
        if (cores.back())
            std::printf("  %-18s %.4f\n", program.name.c_str(), *cores.back());
        else
            std::printf("  %-18s not measured\n", program.name.c_str());
    }
    auto ratio = [&](std::size_t of, std::size_t against, char const* label) {
        if (cores[of] && cores[against] && *cores[against] > 0)
            std::printf("  %-40s %.3fx\n", label, *cores[of] / *cores[against]);
        else
            std::printf("  %-40s n/a (a reference is absent)\n", label);
    };
    std::printf("Ratios:\n");
    ratio(1, 3, "engine still screen / Ren'Py main menu (goal <= 0.1)");
    ratio(1, 0, "engine still screen / bare SDL2 loop");
    ratio(2, 3, "game first start / Ren'Py main menu");
    ratio(2, 0, "game first start / bare SDL2 loop");
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
