#pragma once

#include "framework/localization/TextMaterial.h"

#include "engine/assets/Json.h"
#include "game/constants/FrameworkConstants.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Varnock {

struct TextMaterialPresetCollectionData {
    std::string name;
    kTEXT_MATERIAL_PRESET PresetName { kTEXT_MATERIAL_PRESET::Bold_Outline_White };
    std::shared_ptr<TextMaterial const> PresetMaterial;
};

// The named shared materials of the labels (resources/TextMaterialPresetCollection.json).
class TextMaterialPresetCollection {
public:
    std::vector<TextMaterialPresetCollectionData> TextMaterialPresets;

    // {"TextMaterialPresets": [{"PresetName": member name, "PresetMaterial": material}]}. A bad entry is
    // left out and named in problems.
    static TextMaterialPresetCollection Parse(engine::Json const& json, std::vector<std::string>& problems);

    // Preset name to material in list order; a name given twice is an authoring error, reported in problems
    // (the first entry stays).
    std::map<kTEXT_MATERIAL_PRESET, std::shared_ptr<TextMaterial const>> GetDictionary(std::vector<std::string>& problems) const;
};

}
