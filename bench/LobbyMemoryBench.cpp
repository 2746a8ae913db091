// Peak memory of the game at the lobby in a real window (an X display; Xvfb will do): a first start on a
// fresh data folder against the development backend on loopback, through the title and the content
// download to the lobby, where it is left for the rest of the run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/dev/bench/LobbyMemoryBench [seconds]
//
// The reference is the figure for a main menu of the reference engine (346 MiB, goal 0.4x of it);
// that program does not run on this machine, so the figure is quoted, not measured, and the output says so.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kREFERENCE_MENU_MIB = 346;
constexpr double kGOAL_SHARE = 0.4;

struct Child {
    pid_t pid { -1 };

    bool Running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    // Asked to quit, then stopped for good if it lingers.
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 50 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Running()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

Child Spawn(std::vector<std::string> args, std::vector<std::string> const& extraEnvironment, std::string const& output)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A number of /proc/PID/status (VmHWM: the peak resident set in KiB, VmRSS: the resident set now, Threads).
std::optional<double> StatusNumber(pid_t pid, std::string const& field)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1);
    return std::nullopt;
}

// The resident set by what holds it, from /proc/PID/smaps, in KiB: the graphics driver's own libraries
// (Mesa's LLVM and its software rasteriser, which a window under Xvfb loads for want of a GPU), the
// anonymous memory (the main heap; the other anonymous mappings: the threads' malloc arenas, large
// allocations, thread stacks and a software driver's texture storage), and the other files (the game's
// binary, the other shared libraries, everything else mapped).
struct Breakdown {
    double driverLibraries { 0 };
    double heap { 0 };
    double otherAnonymous { 0 };
    double gameBinary { 0 };
    double sharedLibraries { 0 };
    double otherFiles { 0 };

    double Anonymous() const { return heap + otherAnonymous; }
    double Files() const { return gameBinary + sharedLibraries + otherFiles; }
};

bool IsDriverLibrary(std::string const& path)
{
    for (char const* part : { "libLLVM", "/dri/", "libgallium", "swrast", "libGLX_mesa", "libglapi", "libEGL_mesa", "libvulkan_lvp" })
        if (path.find(part) != std::string::npos)
            return true;
    return false;
}

double& HolderOf(Breakdown& breakdown, std::string const& path, std::string const& gameBinary)
{
    if (path.empty() || path.rfind("[anon", 0) == 0 || path.rfind("[stack", 0) == 0)
        return breakdown.otherAnonymous;
    if (path == "[heap]")
        return breakdown.heap;
    if (path[0] == '[')
        return breakdown.otherFiles; // the vdso and its kin
    if (IsDriverLibrary(path))
        return breakdown.driverLibraries;
    if (path == gameBinary)
        return breakdown.gameBinary;
    return path.find(".so") != std::string::npos ? breakdown.sharedLibraries : breakdown.otherFiles;
}

std::optional<Breakdown> ResidentBreakdown(pid_t pid, std::string const& gameBinary)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps");
    if (!file)
        return std::nullopt;
    Breakdown breakdown;
    std::string line;
    std::string path;
    while (std::getline(file, line)) {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow, one a line.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::size_t fieldStart = 0;
            for (int field = 0; field < 5 && fieldStart != std::string::npos; ++field)
                fieldStart = line.find_first_not_of(' ', line.find(' ', fieldStart));
            path = fieldStart == std::string::npos ? std::string() : line.substr(fieldStart);
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
            HolderOf(breakdown, path, gameBinary) += std::atof(line.c_str() + 4);
    }
    return breakdown;
}

}

int main(int argc, char** argv)
{
    double const seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 25.0;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run under an X server, e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0]);
        return 2;
    }
    fs::path const scratch = fs::temp_directory_path() / ("cinestory-memory-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch / "data");

    // The backend prints its port as its first line once it listens.
    fs::path const portFile = scratch / "port";
    Child server = Spawn({ CINESTORY_SERVER_BINARY, "--data", (scratch / "server").string(), "--content", CINESTORY_CONTENT_SERVER_DIR, "--promotion",
                             CINESTORY_PROMOTION_DIR, "--seed", CINESTORY_SERVER_SEED_DIR, "--port", "0" },
        {}, portFile.string());
    int port = 0;
    for (int i = 0; i < 300 && port == 0 && server.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream file(portFile);
        std::string line;
        if (std::getline(file, line) && !line.empty() && file)
            port = std::atoi(line.c_str());
    }
    if (port == 0) {
        std::fprintf(stderr, "The development backend did not start (see %s.err)\n", portFile.c_str());
        server.Stop();
        return 1;
    }
    std::string const address = "http://127.0.0.1:" + std::to_string(port);
    fs::path const deployment = scratch / "deployment.json";
    std::ofstream(deployment) << "{\"BACKEND_URL\": \"" << address << "/api\", \"CONTENT_URL\": \"" << address << "\", \"PROMOTION_URL\": \"" << address << "\"}\n";

    Child game = Spawn({ CINESTORY_GAME_BINARY },
        { "CINESTORY_DATA_DIR=" + (scratch / "data").string(), "CINESTORY_DEPLOYMENT=" + deployment.string(), "SDL_AUDIODRIVER=dummy" },
        (scratch / "game.log").string());
    std::printf("Resident memory of the game from its start to the lobby (%.0f s), in MiB:\n", seconds);
    auto const start = Clock::now();
    double peak = 0;
    double last = 0;
    double nextReport = 0;
    while (game.Running()) {
        double const elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        if (auto const hwm = StatusNumber(game.pid, "VmHWM"))
            peak = *hwm / 1024;
        if (auto const rss = StatusNumber(game.pid, "VmRSS"))
            last = *rss / 1024;
        if (elapsed >= nextReport) {
            std::printf("  %5.1f s  now %7.1f  peak %7.1f\n", elapsed, last, peak);
            nextReport += 2.5;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool const ranThrough = game.Running();
    std::string const gameBinary = fs::weakly_canonical(CINESTORY_GAME_BINARY).string();
    std::optional<Breakdown> const breakdown = ranThrough ? ResidentBreakdown(game.pid, gameBinary) : std::nullopt;
    std::optional<double> const threads = ranThrough ? StatusNumber(game.pid, "Threads") : std::nullopt;
    game.Stop();
    server.Stop();
    std::error_code ignored;
    if (!ranThrough) {
        std::fprintf(stderr, "The game ended before the end of the run (its log: %s)\n", (scratch / "game.log").c_str());
        return 1;
    }
    fs::remove_all(scratch, ignored);
    std::printf("Peak at the lobby %.1f MiB, resident at the end %.1f MiB\n", peak, last);
    if (breakdown) {
        std::printf("Resident at the end by holder: anonymous %.1f (main heap %.1f; other anonymous mappings: thread arenas, large blocks, "
                    "stacks, a software driver's textures %.1f), graphics driver libraries %.1f, other files %.1f (the game's binary %.1f, "
                    "other shared libraries %.1f, the rest %.1f) MiB; %.0f threads\n",
            breakdown->Anonymous() / 1024, breakdown->heap / 1024, breakdown->otherAnonymous / 1024, breakdown->driverLibraries / 1024,
            breakdown->Files() / 1024, breakdown->gameBinary / 1024, breakdown->sharedLibraries / 1024, breakdown->otherFiles / 1024,
            threads.value_or(0));
        std::printf("Peak without the graphics driver's libraries %.1f MiB (%.2fx of the reference)\n", peak - breakdown->driverLibraries / 1024,
            (peak - breakdown->driverLibraries / 1024) / kREFERENCE_MENU_MIB);
    }
    std::printf("Reference: the reference engine's main menu, %.0f MiB, is the issue's figure (that program does not run here)\n", kREFERENCE_MENU_MIB);
    std::printf("Ratio: %.2fx of it (goal <= %.1fx, %.0f MiB)\n", peak / kREFERENCE_MENU_MIB, kGOAL_SHARE, kREFERENCE_MENU_MIB * kGOAL_SHARE);
    return 0;
}
