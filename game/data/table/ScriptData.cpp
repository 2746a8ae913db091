/*
 * Picks the text of a line by language name. A table maps names to members, FindColumn searches
 * it, and the GetScript overloads fall back to the default text only when the name has no column.
 * The current and default languages come from the progress object in TableManager.
 */
#include "game/data/table/ScriptData.h"

#include "game/manager/TableManager.h"

#include <array>
#include <utility>

namespace {

using Column = std::string ScriptData::*;

// Names must match the language setting exactly, including case. Keep 19 equal to the number of
// rows: more rows do not compile, and fewer leave entries with an empty name and a null member
// pointer.
constexpr std::array<std::pair<std::string_view, Column>, 19> kCOLUMNS { {
    { "Korean", &ScriptData::KOREAN },
    { "English", &ScriptData::ENGLISH },
    { "ChineseSimplified", &ScriptData::CHINESE_SIMPLIFIED },
    { "ChineseTraditional", &ScriptData::CHINESE_TRADITIONAL },
    { "Japanese", &ScriptData::JAPANESE },
    { "Indonesian", &ScriptData::INDONESIAN },
    { "Portuguese", &ScriptData::PORTUGUESE },
    { "Russian", &ScriptData::RUSSIAN },
    { "French", &ScriptData::FRENCH },
    { "Thai", &ScriptData::THAI },
    { "German", &ScriptData::GERMAN },
    { "Spanish", &ScriptData::SPANISH },
    { "Vietnamese", &ScriptData::VIETNAMESE },
    { "Italian", &ScriptData::ITALIAN },
    { "Turkish", &ScriptData::TURKISH },
    { "Polish", &ScriptData::POLISH },
    { "Ukrainian", &ScriptData::UKRAINIAN },
    { "Malay", &ScriptData::MALAY },
    { "Tagalog", &ScriptData::TAGALOG },
} };

}

std::string const* ScriptData::FindColumn(std::string_view language) const
{
    for (auto const& [name, column] : kCOLUMNS)
        if (name == language)
            return &(this->*column);
    return nullptr;
}

std::string ScriptData::GetScript() const
{
    // The default text is built only if the language has no column; an empty cell in a known
    // column is returned empty.
    return GetScript(TableManager::Instance().GetProgress().GetCurrentLanguage(), [this] { return GetDefaultScript(); });
}

std::string ScriptData::GetScript(std::string_view language, std::function<std::string()> const& defaultFunc) const
{
    if (std::string const* column = FindColumn(language))
        return *column;
    // Calling an empty std::function would throw, hence the test.
    return defaultFunc ? defaultFunc() : std::string();
}

std::string ScriptData::GetDefaultScript() const
{
    std::string const* column = FindColumn(TableManager::Instance().GetProgress().GetDefaultLanguage());
    if (column && !column->empty())
        return *column;
    return ENGLISH;
}
