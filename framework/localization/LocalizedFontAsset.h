#pragma once

#include "framework/localization/TextMaterial.h"
#include "framework/localization/UnknownLanguageData.h"

#include "engine/assets/Json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Varnock {

// One font entry: the font (a language of the font settings) and its material for one language.
struct LocalizedFontData {
    // A device language; "Unknown" makes the entry one of the extra language below.
    std::string LANGUAGE;
    UnknownLanguageData UNKNOWN_LANGUAGE;
    std::string FONT_ASSET;
    std::shared_ptr<TextMaterial const> FONT_MATERIAL;

    std::string GetStringLanguage() const;
};

// Which font each language's labels use (resources/LocalizedFontAsset.json).
class LocalizedFontAsset {
public:
    static constexpr std::string_view kASSET_NAME = "LocalizedFontAsset";

    // The asset of this run, read from the resources on first use.
    static LocalizedFontAsset& Instance();

    LocalizedFontAsset();

    // {"m_ArrayOfMainFontAsset": [font..], "m_ArrayOfLocalizedFontData": [{"LANGUAGE", "UNKNOWN_LANGUAGE",
    // "FONT_ASSET", "FONT_MATERIAL"}]}; entries naming no font of the font settings are left out with a warning.
    void Load(engine::Json const& asset);

    std::vector<std::string> m_ArrayOfMainFontAsset;
    std::vector<LocalizedFontData> m_ArrayOfLocalizedFontData;
    std::map<std::string, LocalizedFontData> m_DicOfLocalizedFontAsset;

    // Fills the table by language, the first entry of a language winning, and makes the current language's
    // font the one labels without a font of their own draw with.
    void Initialization();
    // Makes the current language's font the one of every label that names none; run again on a language change.
    void FollowCurrentLanguage();
    bool TryGetFontData(std::string const& stringLanguage, LocalizedFontData& fontData) const;
    // The fallback fonts of the main fonts: the current language's font only.
    void UpdateFallbackFontAsset();

private:
    std::vector<std::string> m_Fallbacks;
};

}
