#pragma once

#include <functional>
#include <string>
#include <string_view>

// One line in every language the story is written in.
struct ScriptData {
    std::string KOREAN;
    std::string ENGLISH;
    std::string CHINESE_SIMPLIFIED;
    std::string CHINESE_TRADITIONAL;
    std::string JAPANESE;
    std::string INDONESIAN;
    std::string PORTUGUESE;
    std::string RUSSIAN;
    std::string FRENCH;
    std::string THAI;
    std::string GERMAN;
    std::string SPANISH;
    std::string VIETNAMESE;
    std::string ITALIAN;
    std::string TURKISH;
    std::string POLISH;
    std::string UKRAINIAN;
    std::string MALAY;
    std::string TAGALOG;

    // The text in the current language; a language the table has no column for gets the default text.
    std::string GetScript() const;
    // The column of a language name ("Korean", "ChineseSimplified", ...) as it stands, also when empty; any
    // other name gives defaultFunc's text (empty without one).
    std::string GetScript(std::string_view language, std::function<std::string()> const& defaultFunc) const;
    // The default language's text, or the English one when that is empty or has no column.
    std::string GetDefaultScript() const;

    // The column of a language name; null for a language the table does not know.
    std::string const* FindColumn(std::string_view language) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("KOREAN", &ScriptData::KOREAN);
        field("ENGLISH", &ScriptData::ENGLISH);
        field("CHINESE_SIMPLIFIED", &ScriptData::CHINESE_SIMPLIFIED);
        field("CHINESE_TRADITIONAL", &ScriptData::CHINESE_TRADITIONAL);
        field("JAPANESE", &ScriptData::JAPANESE);
        field("INDONESIAN", &ScriptData::INDONESIAN);
        field("PORTUGUESE", &ScriptData::PORTUGUESE);
        field("RUSSIAN", &ScriptData::RUSSIAN);
        field("FRENCH", &ScriptData::FRENCH);
        field("THAI", &ScriptData::THAI);
        field("GERMAN", &ScriptData::GERMAN);
        field("SPANISH", &ScriptData::SPANISH);
        field("VIETNAMESE", &ScriptData::VIETNAMESE);
        field("ITALIAN", &ScriptData::ITALIAN);
        field("TURKISH", &ScriptData::TURKISH);
        field("POLISH", &ScriptData::POLISH);
        field("UKRAINIAN", &ScriptData::UKRAINIAN);
        field("MALAY", &ScriptData::MALAY);
        field("TAGALOG", &ScriptData::TAGALOG);
    }
};
