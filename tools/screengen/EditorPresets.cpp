/*
 * Reads two JSON settings kept in the tool's folder, one with a developer name and one with rows
 * that pair a piece type with a template path, and builds the dated header text for new source
 * files. Each Load turns a file into an object or into nothing, and each Instance runs its Load
 * once, on first use, and falls back to an empty object. Edits to the files are therefore seen
 * only by the next process. Type names and enum values convert both ways through one table, which
 * the row parser relies on.
 */
#include "EditorPresets.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// The position is the enum value, so OKButton = 1 is entry 1. A new kTYPE needs its name at the
// same place, or TypeName and ParseType pair the wrong names.
constexpr std::array<std::string_view, 8> kTYPE_NAMES { "BlurBG", "OKButton", "CancelButton", "EscapeButton", "ADButton",
    "ProgressBar", "ProgressBarWithText", "RedDot" };

std::optional<nlohmann::json> ReadJson(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    // The false turns parse exceptions off: broken text gives a discarded value, which becomes
    // null here just as an unopened file does.
    nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::filesystem::path SettingFile(std::string_view name)
{
    return std::filesystem::path(CINESTORY_SCREENGEN_DIR) / (std::string(name) + ".json");
}

}

std::optional<ScriptGeneratorPreset> ScriptGeneratorPreset::Load(std::filesystem::path const& file)
{
    auto const json = ReadJson(file);
    if (!json || !json->is_object())
        return std::nullopt;
    ScriptGeneratorPreset preset;
    // A missing or non-text name still counts as a loaded preset, with the name left empty.
    if (auto const it = json->find("m_DeveloperName"); it != json->end() && it->is_string())
        preset.m_DeveloperName = it->get<std::string>();
    return preset;
}

ScriptGeneratorPreset const& ScriptGeneratorPreset::Instance()
{
    static ScriptGeneratorPreset const instance = Load(SettingFile(kASSET_NAME)).value_or(ScriptGeneratorPreset {});
    return instance;
}

std::string ScriptGeneratorPreset::GetCopyright() const
{
    std::time_t const now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return GetCopyright(local);
}

std::string ScriptGeneratorPreset::GetCopyright(std::tm const& localDate) const
{
    static constexpr std::array<char const*, 7> kDAYS { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr std::array<char const*, 12> kMONTHS { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Day of week from the date itself, so a hand-filled date needs no tm_wday.
    std::tm date = localDate;
    // With -1 mktime works out daylight saving itself. It also carries over out-of-range days: 30
    // February 2024 becomes Fri Mar 01 2024.
    date.tm_isdst = -1;
    std::time_t const when = std::mktime(&date);
    std::tm normal {};
    localtime_r(&when, &normal);
    int const year = normal.tm_year + 1900;
    char created[64];
    std::snprintf(created, sizeof created, "%s %s %02d %04d", kDAYS[static_cast<std::size_t>(normal.tm_wday % 7)],
        kMONTHS[static_cast<std::size_t>(normal.tm_mon % 12)], normal.tm_mday, year);
    return "//\n// Created on " + std::string(created) + "\n//\n// Copyright (c) " + std::to_string(year) + " " + m_DeveloperName + "\n//\n";
}

std::string_view CustomPrefabSetting::TypeName(kTYPE type)
{
    // A negative value wraps to a huge index, so the one comparison covers both ends.
    auto const index = static_cast<std::size_t>(type);
    return index < kTYPE_NAMES.size() ? kTYPE_NAMES[index] : std::string_view();
}

std::optional<CustomPrefabSetting::kTYPE> CustomPrefabSetting::ParseType(std::string_view name)
{
    for (std::size_t i = 0; i < kTYPE_NAMES.size(); ++i)
        if (kTYPE_NAMES[i] == name)
            return static_cast<kTYPE>(i);
    return std::nullopt;
}

std::optional<CustomPrefabSetting> CustomPrefabSetting::Load(std::filesystem::path const& file, std::string* error)
{
    auto const fail = [&](std::string text) -> std::optional<CustomPrefabSetting> {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    auto const json = ReadJson(file);
    if (!json)
        return fail("'" + file.string() + "' could not be read as JSON");
    auto const rows = json->find("m_ListOfSettingData");
    if (!json->is_object() || rows == json->end() || !rows->is_array())
        return fail("'" + file.string() + "' holds no m_ListOfSettingData list");
    CustomPrefabSetting setting;
    // One bad row rejects the whole file, rows already read included; an empty list is valid.
    for (nlohmann::json const& row : *rows) {
        auto const target = row.find("TARGET");
        auto const type = row.find("TYPE");
        if (!row.is_object() || target == row.end() || !target->is_string() || type == row.end() || !type->is_string())
            return fail("every row needs a TARGET template and a TYPE name");
        auto const parsed = ParseType(type->get<std::string>());
        if (!parsed)
            return fail("unknown TYPE '" + type->get<std::string>() + "'");
        setting.m_ListOfSettingData.push_back({ target->get<std::string>(), *parsed });
    }
    return setting;
}

CustomPrefabSetting const& CustomPrefabSetting::Instance()
{
    static CustomPrefabSetting const instance = Load(SettingFile(kASSET_NAME)).value_or(CustomPrefabSetting {});
    return instance;
}

std::optional<std::string> CustomPrefabSetting::Target(kTYPE type) const
{
    // The first row wins when a TYPE is listed twice.
    for (CustomPrefabSettingData const& row : m_ListOfSettingData)
        if (row.TYPE == type)
            return row.TARGET;
    return std::nullopt;
}
