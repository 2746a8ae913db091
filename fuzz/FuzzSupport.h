#pragma once

// What the fuzz targets share: a quiet log, a scratch folder of the process, and one headless engine
// that lives for the whole run. Each target keeps whatever an input builds inside that input's run, so
// that one input never changes what the next one sees.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzing {

// The key of the saves in the seed corpus; any key will do, the cipher layer is the same for all.
inline constexpr std::string_view kSAVE_PASSWORD = "fuzz-save-key";

inline std::string_view AsText(std::uint8_t const* data, std::size_t size)
{
    return { reinterpret_cast<char const*>(data), size };
}

// Log lines of hostile input would only drown libFuzzer's own output.
inline void QuietLog()
{
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

// A folder of this process (libFuzzer's -jobs runs several), removed when the process ends.
inline std::filesystem::path const& ScratchFolder()
{
    static std::filesystem::path const folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("cinestory-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(ScratchFolder(), error);
        });
        return path;
    }();
    return folder;
}

inline void WriteFile(std::filesystem::path const& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The engine the targets run in: the game's resources, a data folder in the scratch folder, no window.
inline engine::Runtime& FuzzRuntime()
{
    static engine::HeadlessPlatform platform;
    // Never destroyed: the process ends with it, and nothing it holds needs an orderly end.
    static engine::Runtime* const runtime = [] {
        engine::Application::SetDataPath(ScratchFolder() / "data");
        engine::RuntimeOptions options;
        options.resourceRoot = CINESTORY_RESOURCE_DIR;
        options.workerThreads = 1;
        auto* made = new engine::Runtime(options);
        made->SetPlatform(&platform);
        return made;
    }();
    return *runtime;
}

}
