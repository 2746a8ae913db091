/*
 * Renders the runtime's scene into a new surface of the platform's screen size; saving renders
 * again rather than reusing an earlier frame.
 */
#include "tests/support/Screenshot.h"

#include "tests/support/TestRuntime.h"

namespace testing_support {

std::unique_ptr<engine::SoftwareSurface> RenderFrame(TestRuntime& runtime)
{
    auto surface = std::make_unique<engine::SoftwareSurface>(runtime.Platform().ScreenSize());
    surface->Render(runtime.Scene());
    return surface;
}

bool SaveScreenshot(TestRuntime& runtime, std::filesystem::path const& file)
{
    return RenderFrame(runtime)->SavePng(file);
}

}
