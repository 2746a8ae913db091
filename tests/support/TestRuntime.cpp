/*
 * Builds a headless engine around a private data folder, steps it frame by frame and tears it down
 * again. The data path, log sink and deployment settings are process-wide, so the constructor sets
 * them and runtimes should not overlap. GameHarness builds on this by pointing the game at the
 * shared backend, filling the cache and then loading the scene.
 */
#include "tests/support/TestRuntime.h"

#include "framework/network/DeploymentSettings.h"
#include "tests/support/DevBackendGame.h"

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/GameScene.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

std::filesystem::path MakeDataFolder()
{
    static std::atomic<int> counter { 0 };
    // The process id separates parallel test processes, and the counter separates runtimes within
    // one.
    auto folder = std::filesystem::temp_directory_path()
        / ("cinestory-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}

TestRuntime::TestRuntime()
    : m_DataFolder(MakeDataFolder())
    , m_Problems(std::make_shared<std::vector<std::string>>())
{
    engine::Application::SetDataPath(m_DataFolder);
    // The sink captures its own shared pointer, so the list lives as long as the sink does.
    auto problems = m_Problems;
    engine::Log::SetSink([problems](engine::LogLevel level, std::string_view message) {
        if (level != engine::LogLevel::Info)
            problems->emplace_back(message);
    });
    engine::RuntimeOptions options;
    options.resourceRoot = CINESTORY_RESOURCE_DIR;
    m_Runtime = std::make_unique<engine::Runtime>(options);
    m_Runtime->GetResources().AddRoot(CINESTORY_TEST_RESOURCE_DIR);
    m_Runtime->SetPlatform(&m_Platform);
    // A test's game has no deployment file: its online clients are off until the test points them at a
    // backend, and nothing warns about the missing file.
    DeploymentSettings::Set({});
}

TestRuntime::~TestRuntime()
{
    // The engine goes first, while its log sink, data path and folder are still in place for
    // anything its shutdown does.
    m_Runtime.reset();
    engine::Log::SetSink(nullptr);
    engine::Application::SetDataPath({});
    std::error_code error;
    // The error overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_DataFolder, error);
}

void TestRuntime::Step(int frames)
{
    // The clock moves first, so that real time and frame time agree at every frame.
    for (int i = 0; i < frames; ++i)
        m_Runtime->Tick(m_Platform.PaceFrame(m_Runtime->Clock().targetFrameRate));
}

bool TestRuntime::StepFrames(std::function<bool()> const& condition, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (condition())
            return true;
        Step();
    }
    // One last check covers the final frame: with frames at 3, the condition is tested up to four
    // times around three steps.
    return condition();
}

bool TestRuntime::StepUntil(std::function<bool()> const& condition)
{
    auto const bound = m_WaitRanOut ? std::chrono::seconds(1) : kTHREAD_WAIT;
    auto const deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            m_WaitRanOut = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Step();
    }
    return true;
}

GameHarness::GameHarness(bool warmContentCache)
{
    // This has to follow the base constructor, which clears the deployment settings, and come
    // before the scene loads and its start-up script runs.
    UseForGame(DevBackend::Shared());
    if (warmContentCache)
        WarmContentCache(DataFolder());
    if (!LoadGameScene(Runtime()))
        throw std::runtime_error("the game scene did not load");
}

}
