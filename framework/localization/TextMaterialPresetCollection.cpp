/*
 * Turns a JSON preset list into shared, immutable materials and indexes them by preset. Parse
 * checks entries one at a time, so a bad entry costs only itself, while a missing list gives an
 * empty collection. GetDictionary then builds the lookup, handing out the same material pointers
 * the list holds. Both append to the caller's problems list and leave what is already in it.
 */
#include "framework/localization/TextMaterialPresetCollection.h"

#include "engine/assets/JsonField.h"

namespace Varnock {

TextMaterialPresetCollection TextMaterialPresetCollection::Parse(engine::Json const& json, std::vector<std::string>& problems)
{
    TextMaterialPresetCollection collection;
    auto const it = json.is_object() ? json.find("TextMaterialPresets") : json.end();
    if (!json.is_object() || it == json.end() || !it->is_array()) {
        problems.push_back("the collection has no TextMaterialPresets list");
        return collection;
    }
    // Duplicates pass this loop unnoticed; GetDictionary is what detects them.
    for (auto const& entry : *it) {
        std::string presetName;
        if (!engine::ReadJsonField(entry, "PresetName", presetName)) {
            problems.push_back("a preset entry is no object with a text PresetName");
            continue;
        }
        auto const preset = engine::EnumParse<kTEXT_MATERIAL_PRESET>(presetName);
        if (!preset) {
            problems.push_back("unknown preset '" + presetName + "'");
            continue;
        }
        std::string problem;
        // An absent PresetMaterial leaves problem empty, which is how the message below tells a
        // missing material from one that TextMaterial::Parse rejected with a reason.
        auto const material = entry.contains("PresetMaterial") ? TextMaterial::Parse(entry["PresetMaterial"], problem) : std::nullopt;
        if (!material) {
            problems.push_back("preset " + presetName + ": " + (problem.empty() ? "no PresetMaterial" : problem));
            continue;
        }
        // The editor names every entry after its preset.
        collection.TextMaterialPresets.push_back({ presetName, *preset, std::make_shared<TextMaterial const>(*material) });
    }
    return collection;
}

// emplace refuses a key that is already present, so the earlier entry wins. The map itself
// iterates by enum value, whatever the order of the list.
std::map<kTEXT_MATERIAL_PRESET, std::shared_ptr<TextMaterial const>> TextMaterialPresetCollection::GetDictionary(std::vector<std::string>& problems) const
{
    std::map<kTEXT_MATERIAL_PRESET, std::shared_ptr<TextMaterial const>> dictionary;
    for (auto const& entry : TextMaterialPresets)
        if (!dictionary.emplace(entry.PresetName, entry.PresetMaterial).second)
            problems.push_back("preset " + std::string(engine::EnumName(entry.PresetName)) + " is given twice");
    return dictionary;
}

}
