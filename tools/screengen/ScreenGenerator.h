#pragma once

#include "EditorPresets.h"

#include <filesystem>
#include <string>
#include <vector>

namespace screengen {

struct ScreenRequest {
    // The class and template name, a C++ identifier ("UIShopPopup").
    std::string name;
    // The pieces the template embeds, in this order.
    std::vector<CustomPrefabSetting::kTYPE> pieces;
};

struct MadeScreen {
    std::filesystem::path templateFile;
    std::filesystem::path header;
    std::filesystem::path source;
};

// Writes the screen's template (resources/Prefabs/UI/<name>.json) and its class (game/ui/<name>.h and .cpp,
// each starting with the preset's header) under root. Refuses a name that is no identifier, a piece without
// a row in the setting, and files that already exist; nothing is written then, and error says why.
std::optional<MadeScreen> MakeScreen(ScreenRequest const& request, ScriptGeneratorPreset const& preset, CustomPrefabSetting const& setting,
    std::filesystem::path const& root, std::string& error);

}
