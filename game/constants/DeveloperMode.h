#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
template<typename T> class TypeBuilder;
}

// Developer switches, stored in 16 bits.
enum class DeveloperModeFlags : std::int16_t {
    None = 0,
    ShowDebugConsole = 1,
    ShowAllMap = 2,
    ShowStoryOption = 4,
    WriteUserData = 8,
    UpSpeed = 16,
    ShowStoryDebug = 32,
    MuteEffect = 64,
    InGameCheat = 128,
};

constexpr auto EnumNameTable(DeveloperModeFlags)
{
    using E = DeveloperModeFlags;
    return std::to_array<engine::EnumEntry<E>>({
        { E::None, "None" },
        { E::ShowDebugConsole, "ShowDebugConsole" },
        { E::ShowAllMap, "ShowAllMap" },
        { E::ShowStoryOption, "ShowStoryOption" },
        { E::WriteUserData, "WriteUserData" },
        { E::UpSpeed, "UpSpeed" },
        { E::ShowStoryDebug, "ShowStoryDebug" },
        { E::MuteEffect, "MuteEffect" },
        { E::InGameCheat, "InGameCheat" },
    });
}

// The two-character key codes of the developer key check typed on the settings screen.
struct DeveloperKeyCodes {
    std::string UpSpeed;
    std::string ShowStoryOption;
    std::string ShowStoryDebug;
    std::string WriteUserData;
    // Playback speeds 1 to 5, in that order.
    std::vector<std::string> Speed;
    std::string DeleteUserData;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type);
};

// The build's developer settings, read once from the resource "DeveloperMode": the developer flags, the
// test playback speed, the debug console template, and the save file's pass phrase and key-derivation salt.
// A shipped build has every flag clear and the developer build switch off, so none of the developer
// features (the key check among them) can be reached. The pass phrase and salt are secrets of the
// deployment: they are never logged or shown.
class DeveloperMode {
public:
    static constexpr std::string_view kASSET_PATH = "Resources";
    static constexpr std::string_view kASSET_NAME = "DeveloperMode";
    static constexpr std::size_t kSALT_SIZE = 13;

    // The loaded asset of this run, or null when it is missing or unreadable (logged once).
    static DeveloperMode* Instance();
    // Reads developer settings from another resource and makes them this run's asset (tests, tools).
    static DeveloperMode* LoadInstanceFrom(std::string_view resourcePath);

    std::string const& Password() const { return m_Password; }
    std::vector<std::uint8_t> const& Salt() const { return m_Salt; }

    bool IsDevelopMode(DeveloperModeFlags flag) const;
    void AddDevelopMode(DeveloperModeFlags flag);
    void RemoveDevelopMode(DeveloperModeFlags flag);
    DeveloperModeFlags Flags() const { return m_DevelopModeFlags; }

    void Initialization() { AddInGameDebugConsole(); }
    void AddInGameDebugConsole();
    void RemoveInGameDebugConsole();
    engine::SceneObject* DebugConsole() const { return m_DebugConsoleInstance.Get(); }

    int GetUpSpeed() const { return m_Speed; }
    void SetUpSpeed(int speed) { m_Speed = speed; }

    // Whether this is a developer build, in which the developer key check may run at all.
    bool IsDeveloperBuild() const { return m_DeveloperBuild; }
    DeveloperKeyCodes const& KeyCodes() const { return m_KeyCodes; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type);

private:
    std::string m_Password;
    std::vector<std::uint8_t> m_Salt;
    std::string m_ObjectOfInGameDebugConsole;
    DeveloperModeFlags m_DevelopModeFlags { DeveloperModeFlags::None };
    int m_Speed { 1 };
    bool m_DeveloperBuild { false };
    DeveloperKeyCodes m_KeyCodes;
    engine::Ref<engine::SceneObject> m_DebugConsoleInstance;
};
