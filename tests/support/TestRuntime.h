#pragma once

#include "tests/support/Waits.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A headless engine for one test: fixed 1/60 s frames, scripted input, the game's resources plus the
// test fixtures, and a data folder of its own that is removed afterwards.
class TestRuntime {
public:
    TestRuntime();
    ~TestRuntime();

    engine::Runtime& Runtime() { return *m_Runtime; }
    engine::Scene& Scene() { return m_Runtime->GetScene(); }
    engine::HeadlessPlatform& Platform() { return m_Platform; }
    std::filesystem::path const& DataFolder() const { return m_DataFolder; }

    void Step(int frames = 1);
    // Steps frames until the condition holds; false if it still does not after that many frames. For
    // what happens in game time: the same frames in every run, however fast the machine is.
    bool StepFrames(std::function<bool()> const& condition, int frames);
    // Steps frames until the condition holds, for work on other threads (decoders, loaders, HTTP), giving
    // them a moment between frames. The bound is real time: false after kTHREAD_WAIT, or after a second once
    // a wait of this runtime has run out, so a broken test fails soon instead of waiting out every check.
    bool StepUntil(std::function<bool()> const& condition);
    void PressBack() { m_Platform.PressBack(); }

    // Log lines at warning level and above written since the runtime started.
    std::vector<std::string> const& Problems() const { return *m_Problems; }

private:
    std::filesystem::path m_DataFolder;
    std::shared_ptr<std::vector<std::string>> m_Problems;
    engine::HeadlessPlatform m_Platform;
    std::unique_ptr<engine::Runtime> m_Runtime;
    bool m_WaitRanOut { false };
};

// The real game scene booted headless: the start-up script runs as it does in play.
// Its content comes from the shared development backend; with a warm cache (the default) every pack of
// the build is cached already, as for a player who downloaded it all before, so nothing is asked or
// downloaded unless a test wants it.
class GameHarness : public TestRuntime {
public:
    explicit GameHarness(bool warmContentCache = true);

    engine::SceneObject* Find(std::string const& path) { return Scene().Find(path); }
};

}
