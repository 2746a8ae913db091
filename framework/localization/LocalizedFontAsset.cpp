/*
 * Holds the table that gives each language its font and glyph material. The constructor loads the
 * asset into plain lists, and Initialization then indexes them by language name; TryGetFontData
 * reads only that index, so it finds nothing before Initialization has run. The same lookup also
 * sets the font library's current language, which therefore depends on the language settings.
 */
#include "framework/localization/LocalizedFontAsset.h"

#include "framework/localization/LocalizationSettings.h"

#include "engine/assets/FontLibrary.h"
#include "engine/assets/JsonField.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Varnock {

std::string LocalizedFontData::GetStringLanguage() const
{
    // Device and extra languages share one set of keys: an entry marked "Unknown" goes by the name
    // of its extra language, and another entry by LANGUAGE itself.
    if (LANGUAGE == "Unknown")
        return std::string(engine::EnumName(UNKNOWN_LANGUAGE.m_Language));
    return LANGUAGE;
}

LocalizedFontAsset& LocalizedFontAsset::Instance()
{
    return engine::Runtime::Current().Locals().Get<LocalizedFontAsset>();
}

LocalizedFontAsset::LocalizedFontAsset()
{
    if (auto asset = engine::Runtime::Current().GetResources().LoadJson(kASSET_NAME))
        Load(*asset);
    else
        engine::Log::Error("The font table '", kASSET_NAME, "' is missing");
}

void LocalizedFontAsset::Load(engine::Json const& asset)
{
    m_ArrayOfMainFontAsset.clear();
    m_ArrayOfLocalizedFontData.clear();
    if (!asset.is_object())
        return;
    auto& fonts = engine::FontLibrary::Current();
    if (auto it = asset.find("m_ArrayOfMainFontAsset"); it != asset.end() && it->is_array())
        for (auto const& font : *it)
            if (font.is_string())
                m_ArrayOfMainFontAsset.push_back(font.get<std::string>());
    // The main fonts are read before this check, so they stay loaded even when the asset has no
    // list of language entries.
    auto const it = asset.find("m_ArrayOfLocalizedFontData");
    if (it == asset.end() || !it->is_array())
        return;
    for (auto const& entry : *it) {
        if (!entry.is_object())
            continue;
        LocalizedFontData data;
        std::string unknownLanguage;
        if (!engine::ReadJsonField(entry, "LANGUAGE", data.LANGUAGE) || !engine::ReadJsonField(entry, "UNKNOWN_LANGUAGE", unknownLanguage)
            || !engine::ReadJsonField(entry, "FONT_ASSET", data.FONT_ASSET)) {
            engine::Log::Warning("The font table has an entry whose LANGUAGE, UNKNOWN_LANGUAGE or FONT_ASSET is no text");
            continue;
        }
        // A name that is no extra language leaves the field at its initial value. That matters
        // only when LANGUAGE is "Unknown", since GetStringLanguage ignores the field otherwise.
        if (auto unknown = engine::EnumParse<UnknownLanguageData::kLANGUAGE>(unknownLanguage))
            data.UNKNOWN_LANGUAGE.m_Language = *unknown;
        if (!fonts.HasLanguage(data.FONT_ASSET)) {
            engine::Log::Warning("The font entry of ", data.GetStringLanguage(), " names '", data.FONT_ASSET, "', which the font settings lack");
            continue;
        }
        if (auto material = entry.find("FONT_MATERIAL"); material != entry.end()) {
            std::string problem;
            // A material that cannot be read costs the entry only its material: it is still added,
            // with FONT_MATERIAL null, and labels get the font alone.
            if (auto parsed = TextMaterial::Parse(*material, problem))
                data.FONT_MATERIAL = std::make_shared<TextMaterial const>(std::move(*parsed));
            else
                engine::Log::Warning("The font entry of ", data.GetStringLanguage(), ": ", problem);
        }
        m_ArrayOfLocalizedFontData.push_back(std::move(data));
    }
}

void LocalizedFontAsset::Initialization()
{
    // try_emplace leaves a key that is already present untouched, so of two entries for one
    // language the earlier in the list is used.
    for (auto const& data : m_ArrayOfLocalizedFontData)
        m_DicOfLocalizedFontAsset.try_emplace(data.GetStringLanguage(), data);
    FollowCurrentLanguage();
}

void LocalizedFontAsset::FollowCurrentLanguage()
{
    // Labels that name no font draw with the library's current one, so it follows the game's language.
    LocalizedFontData current;
    // When the current language has no entry, the library keeps the language it had.
    if (TryGetFontData(LocalizationSettings::Instance().GetCurrentLanguage(), current))
        engine::FontLibrary::Current().SetLanguage(current.FONT_ASSET);
}

bool LocalizedFontAsset::TryGetFontData(std::string const& stringLanguage, LocalizedFontData& fontData) const
{
    if (stringLanguage.empty())
        return false;
    auto const it = m_DicOfLocalizedFontAsset.find(stringLanguage);
    if (it == m_DicOfLocalizedFontAsset.end())
        return false;
    // The caller gets a copy that shares the material object with the table; when the lookup
    // fails, fontData is left as it was passed in.
    fontData = it->second;
    return true;
}

void LocalizedFontAsset::UpdateFallbackFontAsset()
{
    m_Fallbacks.clear();
    LocalizedFontData current;
    if (TryGetFontData(LocalizationSettings::Instance().GetCurrentLanguage(), current))
        m_Fallbacks.push_back(current.FONT_ASSET);
}

}
