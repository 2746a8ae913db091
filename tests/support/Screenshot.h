#pragma once

#include "engine/render/SoftwareSurface.h"

#include <filesystem>
#include <memory>

namespace testing_support {

class TestRuntime;

// The headless game's current frame drawn by the software renderer, for tests that look at pixels.
std::unique_ptr<engine::SoftwareSurface> RenderFrame(TestRuntime& runtime);

// The same frame written as a PNG (for looking at a failing test); false when it could not be written.
bool SaveScreenshot(TestRuntime& runtime, std::filesystem::path const& file);

}
