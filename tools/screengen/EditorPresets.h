#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The developer's name for the header that new source files start with.
class ScriptGeneratorPreset {
public:
    static constexpr std::string_view kASSET_NAME = "ScriptGeneratorPreset";

    std::string m_DeveloperName;

    // The preset kept beside the tool (tools/screengen/ScriptGeneratorPreset.json); the empty preset when the
    // file is missing or unreadable.
    static ScriptGeneratorPreset const& Instance();
    static std::optional<ScriptGeneratorPreset> Load(std::filesystem::path const& file);

    // Five lines, each ending in a line feed, dated today (local time).
    std::string GetCopyright() const;
    // The same for a given local date; day and month names are English whatever the process locale.
    std::string GetCopyright(std::tm const& localDate) const;
};

// The screen-template pieces that a new screen can be made of.
class CustomPrefabSetting {
public:
    enum class kTYPE : int {
        BlurBG = 0,
        OKButton = 1,
        CancelButton = 2,
        EscapeButton = 3,
        ADButton = 4,
        ProgressBar = 5,
        ProgressBarWithText = 6,
        RedDot = 7,
    };

    static constexpr std::string_view kASSET_PATH = "tools/screengen/";
    static constexpr std::string_view kPATH = "Editor Default Resources/ServerData";
    static constexpr std::string_view kASSET_NAME = "CustomPrefabSetting";

    struct CustomPrefabSettingData {
        // The piece's template path ("Prefabs/UI/Popup/UIPopupButton").
        std::string TARGET;
        kTYPE TYPE { kTYPE::BlurBG };
    };

    std::vector<CustomPrefabSettingData> m_ListOfSettingData;

    // The rows kept beside the tool; empty when the file is missing.
    static CustomPrefabSetting const& Instance();
    // Null with the reason in error for a file that is no list of rows or names an unknown TYPE.
    static std::optional<CustomPrefabSetting> Load(std::filesystem::path const& file, std::string* error = nullptr);

    // Nothing in the game: pieces are made by the screen generator.
    void CreatePrefab(kTYPE) const { }
    // The piece's template, when a row names it.
    std::optional<std::string> Target(kTYPE type) const;

    static std::string_view TypeName(kTYPE type);
    static std::optional<kTYPE> ParseType(std::string_view name);
};
