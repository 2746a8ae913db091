#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Process-level facts and requests: data folder, focus, quit.
class Application {
public:
    // $CINESTORY_DATA_DIR, else $XDG_DATA_HOME/cinestory, else ~/.local/share/cinestory. Created on first use.
    static std::filesystem::path const& DataPath();
    // Overrides the data folder (tests); an empty path goes back to the default rule.
    static void SetDataPath(std::filesystem::path path);

    static bool IsPlaying();
    static bool IsFocused();
    static bool IsHeadless();

    // Ends the frame loop after the current frame; components hear OnApplicationQuit first.
    static void Quit();
    static bool IsQuitRequested();

    static void SetScreenSleepAllowed(bool allowed);
};

}
