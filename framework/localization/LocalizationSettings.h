#pragma once

#include "framework/localization/UnknownLanguageData.h"

#include "engine/assets/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace Varnock {

// One supported device language; the first entry marked default is the game's fallback language.
struct LocalizationData {
    std::string m_Language;
    bool m_IsDefault { false };
};

// Which languages the game speaks, which one it speaks now, and where the player's choice is stored. The
// asset is resources/LocalizationSettings.json; the choice lives in the preference store.
class LocalizationSettings {
public:
    static constexpr std::string_view kPREFERENCE_KEY = "Varnock_Localization";
    static constexpr std::string_view kASSET_PATH = "Resources";
    static constexpr std::string_view kASSET_NAME = "LocalizationSettings";

    // The asset of this run, read from the resources on first use.
    static LocalizationSettings& Instance();

    LocalizationSettings();

    // Reads the two lists; problems of the asset are logged and the entry skipped.
    bool Load(engine::Json const& asset);

    std::vector<LocalizationData> m_List;
    std::vector<UnknownLanguageData> m_UnknownLanguageList;

    // The language of this installation: the stored choice, or on the first run the device's language made
    // supported (and stored).
    std::string GetCurrentLanguage();
    std::string GetDefaultLanguage() const;
    // Stores the supported form of language unless it is the current one already.
    void SetLanguage(std::string const& language);
    // The supported language that language stands for; the default when none.
    std::string CheckLanguage(std::string const& language) const;
    bool IsCurrentLanguage(std::string const& language) { return language == GetCurrentLanguage(); }
    // The current language when it is a device language; empty while an extra language is current.
    std::string GetCurrentSystemLanguage();
    std::vector<LocalizationData> const& GetLanguageDataList() const { return m_List; }
    std::vector<UnknownLanguageData> const& GetUnknownLanguageDataList() const { return m_UnknownLanguageList; }

    // The stored text, or empty. A stored name that names no language at all reads as nothing stored: the
    // name goes into resource paths and topic names, so only real language names may come back.
    std::string GetSaveData() const;
    void SaveData(std::string const& language);

    // Every name the device's language list can report ("Chinese" and "Unknown" included).
    static bool IsSystemLanguageName(std::string_view name);
    // A device language name or an extra language name.
    static bool IsKnownLanguageName(std::string_view name);
};

}
