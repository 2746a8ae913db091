/*
 * Answers process-wide questions by asking the current Runtime and its platform. The data folder
 * is the exception: it is worked out here on first use and cached under a mutex.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {

namespace {

std::mutex s_PathMutex;
std::filesystem::path s_Override;
std::filesystem::path s_Resolved;

std::filesystem::path DefaultDataPath()
{
    // A variable set to an empty text counts as unset. With only HOME=/srv/a, the result is
    // /srv/a/.local/share/cinestory.
    if (char const* dir = std::getenv("CINESTORY_DATA_DIR"); dir && *dir)
        return dir;
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "cinestory";
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "cinestory";
    return std::filesystem::current_path() / "cinestory-data";
}

}

std::filesystem::path const& Application::DataPath()
{
    std::scoped_lock lock(s_PathMutex);
    if (s_Resolved.empty()) {
        s_Resolved = s_Override.empty() ? DefaultDataPath() : s_Override;
        std::error_code error;
        std::filesystem::create_directories(s_Resolved, error);
        // A failure is logged but the path stays cached, so creation isn't tried again until
        // SetDataPath is called.
        if (error)
            Log::Error("Cannot create the data folder ", s_Resolved.string(), ": ", error.message());
    }
    return s_Resolved;
}

void Application::SetDataPath(std::filesystem::path path)
{
    std::scoped_lock lock(s_PathMutex);
    s_Override = std::move(path);
    // An empty cache makes the next DataPath call choose and create the folder anew.
    s_Resolved.clear();
}

// Asks HasCurrent rather than Current, as having no runtime is a valid answer here.
bool Application::IsPlaying() { return Runtime::HasCurrent(); }
bool Application::IsFocused() { return Runtime::Current().IsFocused(); }

bool Application::IsHeadless()
{
    Platform* platform = Runtime::Current().GetPlatform();
    // Having no platform counts as headless.
    return !platform || platform->IsHeadless();
}

void Application::Quit() { Runtime::Current().RequestQuit(); }
bool Application::IsQuitRequested() { return Runtime::Current().IsQuitRequested(); }

void Application::SetScreenSleepAllowed(bool allowed)
{
    if (Platform* platform = Runtime::Current().GetPlatform())
        platform->SetScreenSleepAllowed(allowed);
}

}
