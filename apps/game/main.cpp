/*
 * Starts the game in one of two ways, chosen by the command line. ParseOptions turns the arguments
 * into Options or refuses them; main then either passes them to RunScreenshot, which ticks the
 * scene headless and saves a picture, or opens a window and leaves control to the runtime's loop.
 * Both ways attach a platform to the runtime before the scene loads. The exit code is 2 for a bad
 * command line and 1 when a start-up step or the picture fails.
 */
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/SoftwareSurface.h"
#include "game/GameScene.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::optional<std::string> screenshot;
    int frames { 1 };
};

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        bool const hasValue = i + 1 < argc;
        if (arg == "--screenshot" && hasValue) {
            // The extra step of i takes the value, so the loop goes on with the next option. A
            // trailing --screenshot has no value and is refused as unknown.
            options.screenshot = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            std::string_view const value = argv[++i];
            auto const [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.frames);
            // from_chars stops at the first character that is not part of the number: "12x" gives
            // 12 with end short of the value's end and is refused. "0" parses in full and fails
            // the range check.
            if (error != std::errc {} || end != value.data() + value.size() || options.frames < 1) {
                engine::Log::Error("--frames needs a whole number of at least 1, not '", value, "'");
                return std::nullopt;
            }
        } else {
            engine::Log::Error("Unknown option '", arg, "'. Options: --screenshot FILE [--frames N]");
            return std::nullopt;
        }
    }
    return options;
}

// Runs the game without a window for a number of frames and writes the last one as a PNG, drawn by the
// software renderer exactly as the window would draw it.
int RunScreenshot(Options const& options)
{
    // The runtime gets a pointer to the platform, so the platform is declared first and outlives
    // it.
    engine::HeadlessPlatform platform;
    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    if (!LoadGameScene(runtime)) {
        engine::Log::Error("The game's scene could not be loaded");
        return 1;
    }
    for (int frame = 0; frame < options.frames; ++frame)
        runtime.Tick(platform.PaceFrame(runtime.Clock().targetFrameRate));
    engine::SoftwareSurface surface(platform.ScreenSize());
    if (!surface.IsReady())
        return 1;
    surface.Render(runtime.GetScene());
    std::string error;
    if (!surface.SavePng(*options.screenshot, &error)) {
        engine::Log::Error("The screenshot could not be written to '", *options.screenshot, "': ", error);
        return 1;
    }
    engine::Log::Info("Screenshot written to '", *options.screenshot, "'");
    return 0;
}

}

int main(int argc, char** argv)
{
    auto const options = ParseOptions(argc, argv);
    if (!options)
        return 2;
    if (options->screenshot)
        return RunScreenshot(*options);

    engine::SdlPlatform platform("Cinestory");
    if (!platform.IsOpen())
        return 1;

    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    // Without a sound card the game plays on, silently, on the headless output.
    runtime.Audio().SetDevice(std::make_unique<engine::SdlAudioDevice>());
    if (!LoadGameScene(runtime)) {
        engine::Log::Error("The game's scene could not be loaded");
        return 1;
    }
    return runtime.Run();
}
