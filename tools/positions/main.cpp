// cinestory-positions: lays out the nodes of one chapter map or the spots of one object-search scene and
// writes the position table that the content build packs.
//
//   cinestory-positions --chapter 3 [--content DIR] [--run "COMMAND"]...
//   cinestory-positions --object 200 [--content DIR] [--run "COMMAND"]...
//
// With --run the commands run in order without a window (a failing one stops the run with status 1).
// Without it a window shows the screen: drag nodes or spots with the mouse and type the same commands in
// the terminal (read, apply, add, delete POSITION, clear, load, save, list, move INDEX X Y, quit).

#include "PositionBoot.h"
#include "PositionHost.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

#include <charconv>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::optional<int> chapter;
    std::optional<int> object;
    std::filesystem::path content { CINESTORY_CONTENT_DIR };
    std::vector<std::string> commands;
};

constexpr char const* kUSAGE = "Use: cinestory-positions (--chapter N | --object N) [--content DIR] [--run \"COMMAND\"]...";

std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "'" << arg << "' needs a value\n" << kUSAGE << "\n";
            return std::nullopt;
        }
        std::string_view const value = argv[++i];
        if (arg == "--chapter" || arg == "--object") {
            auto const number = WholeNumber(value);
            if (!number) {
                std::cerr << arg << " needs a whole number, not '" << value << "'\n";
                return std::nullopt;
            }
            (arg == "--chapter" ? options.chapter : options.object) = *number;
        } else if (arg == "--content") {
            options.content = value;
        } else if (arg == "--run") {
            options.commands.emplace_back(value);
        } else {
            std::cerr << "Unknown option '" << arg << "'\n" << kUSAGE << "\n";
            return std::nullopt;
        }
    }
    if (options.chapter.has_value() == options.object.has_value()) {
        std::cerr << "Name one chapter or one object search\n" << kUSAGE << "\n";
        return std::nullopt;
    }
    return options;
}

// The tool's own save folder, so that a layout session never touches the player's save.
class ScratchData {
public:
    ScratchData()
        : m_Folder(std::filesystem::temp_directory_path() / ("cinestory-positions-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        engine::Application::SetDataPath(m_Folder);
    }
    ~ScratchData()
    {
        engine::Application::SetDataPath({});
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    ScratchData(ScratchData const&) = delete;
    ScratchData& operator=(ScratchData const&) = delete;

private:
    std::filesystem::path m_Folder;
};

std::unique_ptr<positions::PositionSession> Open(Options const& options)
{
    return options.chapter ? positions::PositionSession::OpenChapter(options.content, *options.chapter)
                           : positions::PositionSession::OpenObject(options.content, *options.object);
}

int RunHeadless(Options const& options)
{
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    auto const step = [&] { runtime.Tick(platform.PaceFrame(runtime.Clock().targetFrameRate)); };
    if (!positions::BootGame(runtime, step)) {
        std::cerr << "The game's screens could not be started\n";
        return 1;
    }
    auto session = Open(options);
    if (!session)
        return 1;
    for (std::string const& command : options.commands) {
        std::string out;
        bool const ok = session->Run(command, out);
        step();
        std::cout << out;
        if (!ok) {
            std::cerr << "'" << command << "' failed\n";
            return 1;
        }
    }
    return 0;
}

// Lines typed in the terminal, handed to the main thread.
struct CommandQueue {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool closed { false };
};

// Runs the typed commands on the main thread, one frame at a time.
class PositionConsole : public engine::Component {
public:
    void Set(std::shared_ptr<CommandQueue> queue, positions::PositionSession* session)
    {
        m_Queue = std::move(queue);
        m_Session = session;
    }

    void Update() override
    {
        std::deque<std::string> lines;
        bool closed = false;
        {
            std::lock_guard lock(m_Queue->mutex);
            lines.swap(m_Queue->lines);
            closed = m_Queue->closed;
        }
        for (std::string const& line : lines) {
            if (line == "quit") {
                engine::Runtime::Current().RequestQuit();
                return;
            }
            std::string out;
            m_Session->Run(line, out);
            // New nodes can be dragged too.
            m_Session->MakeDraggable();
            std::cout << out << "> " << std::flush;
        }
        if (closed)
            engine::Runtime::Current().RequestQuit();
    }

private:
    std::shared_ptr<CommandQueue> m_Queue;
    positions::PositionSession* m_Session { nullptr };
};

int RunWindow(Options const& options)
{
    engine::SdlPlatform platform("Cinestory positions");
    if (!platform.IsOpen())
        return 1;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    auto const step = [&] { runtime.Tick(platform.PaceFrame(runtime.Clock().targetFrameRate)); };
    if (!positions::BootGame(runtime, step)) {
        std::cerr << "The game's screens could not be started\n";
        return 1;
    }
    auto session = Open(options);
    if (!session)
        return 1;
    session->MakeDraggable();

    auto queue = std::make_shared<CommandQueue>();
    engine::SceneObject& host = runtime.GetScene().CreateObject("PositionConsole");
    host.AddComponent<PositionConsole>().Set(queue, session.get());
    // The reader may still wait on the terminal when the window closes; it owns nothing the exit frees.
    std::thread([queue] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(queue->mutex);
            queue->lines.push_back(line);
        }
        std::lock_guard lock(queue->mutex);
        queue->closed = true;
    }).detach();
    std::cout << "Drag nodes with the mouse; commands: read, apply, add, delete POSITION, clear, load, save, list, "
                 "move INDEX X Y, quit\n> "
              << std::flush;
    return runtime.Run();
}

}

int main(int argc, char** argv)
{
    auto const options = ParseOptions(argc, argv);
    if (!options)
        return 2;
    ScratchData const scratch;
    return options->commands.empty() ? RunWindow(*options) : RunHeadless(*options);
}
