// cinestory-newscreen: starts a new screen from the template pieces of CustomPrefabSetting.json and the
// header of ScriptGeneratorPreset.json (both beside this file).
//
//   cinestory-newscreen NAME [PIECE]... [--root DIR]
//
// PIECE is one of BlurBG, OKButton, CancelButton, EscapeButton, ADButton, ProgressBar, ProgressBarWithText,
// RedDot. The files go under DIR (default: the repository): resources/Prefabs/UI/NAME.json and
// game/ui/NAME.h, NAME.cpp.

#include "ScreenGenerator.h"

#include <iostream>

int main(int argc, char** argv)
{
    screengen::ScreenRequest request;
    std::filesystem::path root = CINESTORY_SOURCE_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (request.name.empty()) {
            request.name = arg;
        } else if (auto const piece = CustomPrefabSetting::ParseType(arg)) {
            request.pieces.push_back(*piece);
        } else {
            std::cerr << "Unknown piece '" << arg << "'\n";
            return 2;
        }
    }
    if (request.name.empty()) {
        std::cerr << "Use: cinestory-newscreen NAME [PIECE]... [--root DIR]\n";
        return 2;
    }
    std::string error;
    auto const made = screengen::MakeScreen(request, ScriptGeneratorPreset::Instance(), CustomPrefabSetting::Instance(), root, error);
    if (!made) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "Made " << made->templateFile.string() << ", " << made->header.string() << " and " << made->source.string()
              << "\nRegister " << request.name << " with the game's components (game/GameComponents.cpp) before using the template.\n";
    return 0;
}
