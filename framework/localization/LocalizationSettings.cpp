/*
 * Decides which language the game runs in and keeps that choice in the preference store. Load
 * fills one list of device languages and one of extra languages from the settings asset, and
 * CheckLanguage maps a wanted name onto them or falls back to the default. GetCurrentLanguage
 * prefers the stored name and otherwise derives one from the device and stores it, so merely
 * asking for the language can write to the preferences.
 */
#include "framework/localization/LocalizationSettings.h"

#include "framework/preference/PreferenceManager.h"

#include "engine/assets/JsonField.h"
#include "engine/assets/Resources.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <iterator>

namespace Varnock {

namespace {

// The device's language list, by member name.
constexpr std::string_view kSYSTEM_LANGUAGES[] {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown",
};

constexpr std::string_view kCHINESE = "Chinese";
constexpr std::string_view kCHINESE_SIMPLIFIED = "ChineseSimplified";
constexpr std::string_view kUNKNOWN = "Unknown";

}

LocalizationSettings& LocalizationSettings::Instance()
{
    return engine::Runtime::Current().Locals().Get<LocalizationSettings>();
}

LocalizationSettings::LocalizationSettings()
{
    // A failed load is only logged. The object stays usable, because GetDefaultLanguage then falls
    // back to the first listed language, or to English when the list is empty.
    auto asset = engine::Runtime::Current().GetResources().LoadJson(kASSET_NAME);
    if (!asset || !Load(*asset))
        engine::Log::Error("The language settings '", kASSET_NAME, "' are missing or have no default language");
}

bool LocalizationSettings::Load(engine::Json const& asset)
{
    // Clearing first makes a second load replace the lists instead of adding to them; an asset
    // that is no object leaves both empty.
    m_List.clear();
    m_UnknownLanguageList.clear();
    if (!asset.is_object())
        return false;
    if (auto it = asset.find("m_List"); it != asset.end() && it->is_array()) {
        for (auto const& entry : *it) {
            std::string language;
            bool isDefault = false;
            if (!engine::ReadJsonField(entry, "m_Language", language) || !engine::ReadJsonField(entry, "m_IsDefault", isDefault)) {
                engine::Log::Warning("The language settings list an entry that is no object of a text m_Language and a true or false m_IsDefault");
                continue;
            }
            // The last two names are ones a device can report but not ones the game can list as
            // supported: GetCurrentLanguage turns "Chinese" into "ChineseSimplified" and "Unknown"
            // into the default.
            if (!IsSystemLanguageName(language) || language == kUNKNOWN || language == kCHINESE) {
                engine::Log::Warning("The language settings list '", language, "', which is no device language");
                continue;
            }
            m_List.push_back({ language, isDefault });
        }
    }
    if (auto it = asset.find("m_UnknownLanguageList"); it != asset.end() && it->is_array()) {
        for (auto const& entry : *it) {
            std::string name;
            if (!engine::ReadJsonField(entry, "m_Language", name)) {
                engine::Log::Warning("The language settings list an extra language that is no object of a text m_Language");
                continue;
            }
            auto const language = engine::EnumParse<UnknownLanguageData::kLANGUAGE>(name);
            if (!language) {
                engine::Log::Warning("The language settings list '", name, "', which is no extra language");
                continue;
            }
            m_UnknownLanguageList.push_back({ *language });
        }
    }
    // Entries may have been skipped and the load still succeeds; what counts is that one of those
    // kept is marked default.
    return std::ranges::any_of(m_List, &LocalizationData::m_IsDefault);
}

bool LocalizationSettings::IsSystemLanguageName(std::string_view name)
{
    return std::ranges::find(kSYSTEM_LANGUAGES, name) != std::end(kSYSTEM_LANGUAGES);
}

bool LocalizationSettings::IsKnownLanguageName(std::string_view name)
{
    return IsSystemLanguageName(name) || engine::EnumParse<UnknownLanguageData::kLANGUAGE>(name).has_value();
}

std::string LocalizationSettings::GetSaveData() const
{
    std::string stored = PreferenceManager::Instance().LoadString(kPREFERENCE_KEY);
    // Returning empty makes GetCurrentLanguage choose again and overwrite the bad value, so the
    // warning does not come back on each read.
    if (!stored.empty() && !IsKnownLanguageName(stored)) {
        engine::Log::Warning("The stored language is no language name; choosing the language anew");
        return {};
    }
    return stored;
}

void LocalizationSettings::SaveData(std::string const& language)
{
    PreferenceManager::Instance().SaveString(kPREFERENCE_KEY, language);
}

std::string LocalizationSettings::GetDefaultLanguage() const
{
    for (auto const& entry : m_List)
        if (entry.m_IsDefault)
            return entry.m_Language;
    return m_List.empty() ? std::string("English") : m_List.front().m_Language;
}

std::string LocalizationSettings::GetCurrentLanguage()
{
    std::string stored = GetSaveData();
    if (!stored.empty()) {
        // The general name is replaced once and written back, so later reads find
        // "ChineseSimplified" directly. Other stored names are returned without checking them
        // against the supported lists.
        if (stored == kCHINESE) {
            stored = kCHINESE_SIMPLIFIED;
            SaveData(stored);
        }
        return stored;
    }
    std::string const& system = engine::DeviceInfo::Current().systemLanguage;
    std::string language;
    // "Unknown" goes straight to the default here; the device's culture name is consulted only
    // when a caller passes "Unknown" to CheckLanguage itself.
    if (system == kUNKNOWN)
        language = GetDefaultLanguage();
    else if (system == kCHINESE)
        language = kCHINESE_SIMPLIFIED;
    else
        language = CheckLanguage(system);
    SaveData(language);
    return language;
}

std::string LocalizationSettings::CheckLanguage(std::string const& language) const
{
    std::string wanted = language;
    if (language == kUNKNOWN) {
        std::string const& culture = engine::DeviceInfo::Current().cultureName;
        // Only the first word of the culture name counts: "Filipino (Philippines)" would give
        // "Filipino". Without a space, find returns npos and substr keeps the whole name.
        wanted = culture.substr(0, culture.find(' '));
    } else {
        for (auto const& entry : m_List)
            if (entry.m_Language == language)
                return entry.m_Language;
    }
    // Reached by device languages missing from m_List as well as by culture names. The match is
    // exact, case included, against the enum's spelling.
    for (auto const& entry : m_UnknownLanguageList) {
        std::string_view const name = engine::EnumName(entry.m_Language);
        if (name == wanted)
            return std::string(name);
    }
    return GetDefaultLanguage();
}

void LocalizationSettings::SetLanguage(std::string const& language)
{
    if (language == GetCurrentLanguage())
        return;
    // An unsupported request does not keep the current language: with English as the default and
    // French in neither list, asking for French while Korean is current stores English.
    SaveData(CheckLanguage(language));
}

std::string LocalizationSettings::GetCurrentSystemLanguage()
{
    std::string current = GetCurrentLanguage();
    return IsSystemLanguageName(current) ? current : std::string {};
}

}
