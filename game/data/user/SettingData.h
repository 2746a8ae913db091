#pragma once

// The player's settings, kept as JSON under the preference key "SettingData".
struct SettingData {
    enum class kDISPLAY_MODE { Full = 0, Windowed = 1 };
    enum class kLOGIN_TYPE { None = 0, Google = 1, Guest = 2, Apple = 3, GameCenter = 4, PlayGames = 5 };

    // Master volume: music and video sound, and the factor of the effect volume.
    float MAIN_VOLUMN { 1 };
    float EFFECT_VOLUMN { 1 };
    bool IS_VOICE { true };
    bool IS_SUB { true };
    kDISPLAY_MODE DISPLAY_MODE { kDISPLAY_MODE::Full };
    float BRIGHTNESS { 1.5f };
    // First start on this device, until the lobby clears it.
    bool IS_FIRST_CONNECTION { true };
    // The sign-in used last.
    kLOGIN_TYPE LOGIN_TYPE { kLOGIN_TYPE::None };
    bool IS_PERSONAL_AD { false };
    bool IS_DO_NOT_SELL { false };
    bool IS_AGE_RESTRICTED_USER { true };
    bool IS_CHECK_POLICY { false };
    bool IS_ENABLED_PUSH_NOTIFICATION { false };

    bool operator==(SettingData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("MAIN_VOLUMN", &SettingData::MAIN_VOLUMN);
        field("EFFECT_VOLUMN", &SettingData::EFFECT_VOLUMN);
        field("IS_VOICE", &SettingData::IS_VOICE);
        field("IS_SUB", &SettingData::IS_SUB);
        field("DISPLAY_MODE", &SettingData::DISPLAY_MODE);
        field("BRIGHTNESS", &SettingData::BRIGHTNESS);
        field("IS_FIRST_CONNECTION", &SettingData::IS_FIRST_CONNECTION);
        field("LOGIN_TYPE", &SettingData::LOGIN_TYPE);
        field("IS_PERSONAL_AD", &SettingData::IS_PERSONAL_AD);
        field("IS_DO_NOT_SELL", &SettingData::IS_DO_NOT_SELL);
        field("IS_AGE_RESTRICTED_USER", &SettingData::IS_AGE_RESTRICTED_USER);
        field("IS_CHECK_POLICY", &SettingData::IS_CHECK_POLICY);
        field("IS_ENABLED_PUSH_NOTIFICATION", &SettingData::IS_ENABLED_PUSH_NOTIFICATION);
    }
};
