#pragma once

#include "framework/localization/TextMaterial.h"
#include "framework/localization/UnknownLanguageData.h"
#include "framework/object/SingletonGameObject.h"
#include "framework/text/StringData.h"

#include "engine/core/EnumNames.h"
#include "game/constants/FrameworkConstants.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {
class Label;
}

namespace Varnock {

// The game's user-interface texts: the local table that ships with the app (what is needed before any
// download) and the server table of the scripts bundle (nearly everything else), each read in one
// language column, with the table markup turned into rich-text tags.
//
// A table that cannot be read, or a row whose index is already taken, never stops the caller: the fault
// is logged in one line, the first row of an index stays, and every text that could be read stays readable.
class TextManager : public SingletonGameObject<TextManager> {
public:
    enum class kDISPLAY_MODE : int { Full = 0, Windowed = 1 };

    // The selectable languages with the index of their name text, in the order names are searched.
    static constexpr std::array<std::pair<std::string_view, int>, 19> kDICT_LANGUAGE_PAIR_TEXT { {
        { "Korean", 5100 }, { "English", 5101 }, { "ChineseSimplified", 5102 }, { "ChineseTraditional", 5103 },
        { "Japanese", 5104 }, { "Indonesian", 5105 }, { "Portuguese", 5106 }, { "Russian", 5107 },
        { "French", 5108 }, { "Thai", 5109 }, { "German", 5110 }, { "Spanish", 5111 }, { "Vietnamese", 5112 },
        { "Italian", 5113 }, { "Turkish", 5114 }, { "Polish", 5115 }, { "Ukrainian", 5116 }, { "Malay", 5117 },
        { "Tagalog", 5118 },
    } };
    static constexpr std::array<std::pair<kDISPLAY_MODE, int>, 2> kDIPLAY_MODE_PAIR_TEXT { { { kDISPLAY_MODE::Full, 5007 }, { kDISPLAY_MODE::Windowed, 5008 } } };
    static constexpr std::string_view kPATH_TEXT_MATERIAL_PRESET_COLLECTION = "TextMaterialPresetCollection";
    static constexpr std::string_view kNAME_SCRIPT_COLUMN = "SCRIPT";

    // Lookups: the empty text for an index the table lacks, and also for a row without the language.
    std::string GetBundleText(int index) const { return Lookup(m_DictBundleText, index); }
    std::string GetLocalText(int index) const { return Lookup(m_DictLocalText, index); }
    std::string GetRandomBundleText(int min, int max) { return GetBundleText(RandomIndex(min, max)); }
    std::string GetRandomLocalText(int min, int max) { return GetLocalText(RandomIndex(min, max)); }
    // The name text of a language.
    std::string GetBundleText(std::string_view language) const { return GetBundleText(LanguageTextIndex(language)); }
    std::string GetBundleText(UnknownLanguageData::kLANGUAGE language) const { return GetBundleText(engine::EnumName(language)); }
    std::string GetLocalText(std::string_view language) const { return GetLocalText(LanguageTextIndex(language)); }
    std::string GetLocalText(UnknownLanguageData::kLANGUAGE language) const { return GetLocalText(engine::EnumName(language)); }
    std::string GetLocalText(kDISPLAY_MODE mode) const;

    // The language whose name text (server table) is text; the default language when none is.
    std::string GetLanuageWithText(std::string const& text);
    std::optional<std::string> FindLanguageWithText(std::string const& text) const;

    // Loads: language is the column key as written; empty means the current language's key. False when the
    // table could not be read or held a fault (logged); what could be read is kept.
    bool LoadLocalTextFile(std::string_view path, std::string_view language, bool isClear, bool isConvertingBB2Rich);
    bool LoadLocalTextFile(std::string_view path, bool isClear, bool isConvertingBB2Rich) { return LoadLocalTextFile(path, {}, isClear, isConvertingBB2Rich); }
    bool LoadBundleTextFile(std::string_view bundleName, std::string_view path, std::string_view extension, std::string_view language, bool isClear,
        bool isConvertingBB2Rich);
    bool LoadBundleTextFile(std::string_view bundleName, std::string_view path, std::string_view extension, bool isClear, bool isConvertingBB2Rich)
    {
        return LoadBundleTextFile(bundleName, path, extension, {}, isClear, isConvertingBB2Rich);
    }
    template<engine::NamedEnum E>
    bool LoadBundleTextFile(E bundle, std::string_view path, std::string_view extension, bool isClear, bool isConvertingBB2Rich)
    {
        return LoadBundleTextFile(engine::EnumName(bundle), path, extension, {}, isClear, isConvertingBB2Rich);
    }
    bool ParseJsonToDictionary(std::string_view json, std::string_view language, bool isLocal, bool isClear, bool isConvertingBB2Rich);
    bool ParseJsonToDictionary(std::string_view json, bool isLocal, bool isClear, bool isConvertingBB2Rich)
    {
        return ParseJsonToDictionary(json, {}, isLocal, isClear, isConvertingBB2Rich);
    }

    // The column key of the current language.
    static std::string CheckAndGetLanguage();
    static std::string LanguageKey(std::string_view language);
    static std::string BBCode2RichTag(std::string const& input);

    // Material presets.
    bool LoadTextMaterialPresetCollection(std::string_view path);
    // Only a preset made for the label's font is applied, as the label's shared material.
    void ApplyMaterialPresetAsShared(kTEXT_MATERIAL_PRESET preset, engine::Label& label) const;
    // The label gets its own copy of the preset, whatever its font.
    void ApplyMaterialPresetAsIndependent(kTEXT_MATERIAL_PRESET preset, engine::Label& label) const;
    std::shared_ptr<TextMaterial const> GetMaterialPreset(kTEXT_MATERIAL_PRESET preset) const;
    // The font a label draws with: its own, or the current one of the font settings.
    static std::string FontOf(engine::Label const& label);

    void DisposeObject() override;

private:
    using Table = std::unordered_map<int, std::optional<std::string>>;

    static std::string Lookup(Table const& table, int index);
    static int LanguageTextIndex(std::string_view language);
    int RandomIndex(int min, int max);

    std::map<std::string, std::string> kDICT_TEXT_PAIR_LANGUAGE;
    Table m_DictLocalText;
    Table m_DictBundleText;
    std::map<kTEXT_MATERIAL_PRESET, std::shared_ptr<TextMaterial const>> m_DictOfTextMaterialPreset;
    std::mt19937 m_Random { std::random_device {}() };
};

constexpr auto EnumNameTable(TextManager::kDISPLAY_MODE)
{
    using E = TextManager::kDISPLAY_MODE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Full, "Full" }, { E::Windowed, "Windowed" } });
}

}
