// A screen or object template: the JSON tree, its nested templates, components and their fields, and
// the references by path, built away from the scene and thrown away again.
#include "FuzzSupport.h"

#include "game/GameComponents.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"

namespace {

// The input is a template of its own root folder, searched after the game's resources so that it can
// nest the game's real templates.
constexpr std::string_view kINPUT_PATH = "FuzzInput/Template";

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::QuietLog();
    engine::Runtime& runtime = fuzzing::FuzzRuntime();
    RegisterGameComponents(runtime.Registry());
    runtime.GetResources().AddRoot(fuzzing::ScratchFolder() / "resources");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    engine::Runtime& runtime = fuzzing::FuzzRuntime();
    fuzzing::WriteFile(fuzzing::ScratchFolder() / "resources" / (std::string(kINPUT_PATH) + ".json"), fuzzing::AsText(data, size));
    engine::TemplateLoader(runtime).Validate(kINPUT_PATH);
    // The parsed input is cached by path; dropping what nothing holds any more reads the next input anew.
    runtime.GetResources().UnloadUnusedAssets();
    return 0;
}
