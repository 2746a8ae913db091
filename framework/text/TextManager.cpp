/*
 * Loads two index-to-text tables from JSON, one from the app's resources and one from a content
 * bundle, and answers lookups by index, language or display mode. Both loaders end in one parser,
 * which picks a single language column per row and can turn bracket markup into rich-text tags on
 * the way in, so lookups merely copy stored strings. Finding a language by its displayed name runs
 * through the server table, so that table has to be loaded first. Material presets are a separate
 * map, filled by their own load and applied to labels through an effect component.
 */
#include "framework/text/TextManager.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/TextMaterialEffect.h"
#include "framework/localization/TextMaterialPresetCollection.h"
#include "framework/resource/ResourceManager.h"

#include "engine/assets/FontLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/assets/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cctype>

namespace Varnock {

namespace {

// Into a new string, so that a text of many occurrences costs one pass, not a shift of the rest per hit.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position without moving done forward, so the loop below
    // would never end.
    if (from.empty())
        return;
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (; at != std::string::npos; at = text.find(from, done)) {
        // Copies the untouched stretch since the last hit, then the replacement. The search
        // resumes behind the hit in the source text, so a replacement that contains the pattern is
        // not replaced again.
        out.append(text, done, at - done);
        out.append(to);
        done = at + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

// Plain range checks keep the result independent of the locale, and the bytes of multi-byte UTF-8
// characters never match.
bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The colour tags of the markup: "[" with exactly six ASCII letters or digits and "]", in text order.
// Every "[RRGGBB]" (six letters or digits in brackets) becomes "<color=#RRGGBB>", in one pass. Two such
// tags cannot overlap, so this is the same as replacing each distinct tag everywhere in turn.
std::string ReplaceColorTags(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    std::size_t at = 0;
    while ((at = text.find('[', at)) != std::string::npos) {
        // The bracket sits at at, the six characters at at + 1 to at + 6 and the closing bracket
        // at at + 7; the size check comes first so that no index runs past the end. For
        // "[FF0000]Hi" at is 0, text[7] is "]", the output becomes "<color=#FF0000>" and the scan
        // goes on at 8, with "Hi" added by the final append.
        if (at + 7 < text.size() && text[at + 7] == ']' && std::all_of(text.begin() + static_cast<long>(at) + 1, text.begin() + static_cast<long>(at) + 7, IsAsciiAlnum)) {
            out.append(text, done, at - done);
            out.append("<color=#").append(text, at + 1, 6).append(">");
            at += 8;
            done = at;
        } else {
            // Moves on by a single character, so in "[[FF0000]" the second bracket still gets its
            // turn.
            ++at;
        }
    }
    out.append(text, done);
    return out;
}

}

std::string TextManager::Lookup(Table const& table, int index)
{
    auto const it = table.find(index);
    if (it == table.end() || !it->second)
        return {};
    return *it->second;
}

int TextManager::LanguageTextIndex(std::string_view language)
{
    for (auto const& [name, index] : kDICT_LANGUAGE_PAIR_TEXT)
        if (name == language)
            return index;
    // A language without a name text reads as a missing index.
    return -1;
}

int TextManager::RandomIndex(int min, int max)
{
    // The distribution requires min <= max, and both ends can be drawn: 12 and 10 give 10, 11 or
    // 12. An index in the range that the table lacks reads as the empty text, so callers should
    // pass ranges without gaps.
    if (max < min)
        std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(m_Random);
}

std::string TextManager::GetLocalText(kDISPLAY_MODE mode) const
{
    for (auto const& [entry, index] : kDIPLAY_MODE_PAIR_TEXT)
        if (entry == mode)
            return GetLocalText(index);
    return {};
}

std::optional<std::string> TextManager::FindLanguageWithText(std::string const& text) const
{
    // Before the server table is read every name text is empty; an empty text names no language.
    if (text.empty())
        return std::nullopt;
    // Compares with the names as the loaded server table spells them, in array order, so the first
    // language wins if two share a name text.
    for (auto const& [name, index] : kDICT_LANGUAGE_PAIR_TEXT)
        if (GetBundleText(index) == text)
            return std::string(name);
    return std::nullopt;
}

std::string TextManager::GetLanuageWithText(std::string const& text)
{
    if (auto it = kDICT_TEXT_PAIR_LANGUAGE.find(text); it != kDICT_TEXT_PAIR_LANGUAGE.end())
        return it->second;
    auto language = FindLanguageWithText(text);
    // The fallback is returned without being cached, so the same text can still be resolved by a
    // later call once the server table holds it. A hit is cached and from then on answered without
    // consulting the table.
    if (!language)
        return LocalizationSettings::Instance().GetDefaultLanguage();
    kDICT_TEXT_PAIR_LANGUAGE.emplace(text, *language);
    return *language;
}

// Turns a language name into its column key: "Korean" becomes "KOREAN". The two Chinese names are
// spelled out because upper-casing alone would not insert the underscore.
std::string TextManager::LanguageKey(std::string_view language)
{
    if (language == "ChineseSimplified")
        return "CHINESE_SIMPLIFIED";
    if (language == "ChineseTraditional")
        return "CHINESE_TRADITIONAL";
    std::string key(language);
    // Taking the character as unsigned matters: std::toupper is undefined for negative values
    // other than EOF.
    std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

std::string TextManager::CheckAndGetLanguage()
{
    return LanguageKey(LocalizationSettings::Instance().GetCurrentLanguage());
}

std::string TextManager::BBCode2RichTag(std::string const& input)
{
    if (input.empty())
        return input;
    std::string text = input;
    // "[c]" and "[/c]" have no counterpart and are dropped, while "[-]" closes a colour. With the
    // colour step after it, "[b][FF0000]Hi[-][/b]" becomes "<b><color=#FF0000>Hi</color></b>".
    static constexpr std::pair<std::string_view, std::string_view> kREPLACEMENTS[] {
        { "[i]", "<i>" }, { "[/i]", "</i>" }, { "[b]", "<b>" }, { "[/b]", "</b>" }, { "[s]", "<s>" },
        { "[/s]", "</s>" }, { "[c]", "" }, { "[/c]", "" }, { "[-]", "</color>" },
    };
    for (auto const& [from, to] : kREPLACEMENTS)
        ReplaceAll(text, from, to);
    return ReplaceColorTags(text);
}

bool TextManager::ParseJsonToDictionary(std::string_view json, std::string_view language, bool isLocal, bool isClear, bool isConvertingBB2Rich)
{
    char const* const tableName = isLocal ? "local" : "server";
    // With exceptions switched off, malformed input comes back as a discarded value, which the
    // next check catches.
    engine::Json root = engine::Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_array()) {
        // The previous texts stay: a broken file after a language change must not blank every label.
        engine::Log::Error("The ", tableName, " text table is not a JSON array of rows; its texts stay as they were");
        return false;
    }
    // The table is touched only after the root has proved to be an array, which is what lets the
    // old texts survive a broken file even when isClear is set.
    Table& table = isLocal ? m_DictLocalText : m_DictBundleText;
    if (isClear)
        table.clear();
    std::string const column = language.empty() ? CheckAndGetLanguage() : std::string(language);
    std::vector<int> duplicates;
    int badRows = 0;
    for (auto const& row : root) {
        if (!row.is_object()) {
            ++badRows;
            continue;
        }
        // A row without a script, or with a null one, is skipped silently: it neither counts as
        // unreadable nor takes its index.
        auto const script = row.find(kNAME_SCRIPT_COLUMN);
        if (script == row.end() || script->is_null())
            continue;
        // A row without an INDEX keeps the default 0, so a second such row is reported as a repeat
        // of 0.
        StringData data;
        if (auto index = row.find("INDEX"); index != row.end()) {
            if (!index->is_number_integer()) {
                ++badRows;
                continue;
            }
            data.INDEX = index->get<std::int32_t>();
        }
        if (script->is_object()) {
            if (auto text = script->find(column); text != script->end()) {
                if (text->is_string())
                    data.STRING = text->get<std::string>();
                else if (!text->is_null())
                    ++badRows;
            }
        } else {
            // The row is counted as unreadable but still stored without text, so it occupies its
            // index and a later row with the same index is a duplicate.
            ++badRows;
        }
        if (data.STRING && isConvertingBB2Rich)
            data.STRING = BBCode2RichTag(*data.STRING);
        // try_emplace leaves an existing entry alone. Without isClear this also holds for rows of
        // earlier loads: a second file adds new indices, and those already present are logged as
        // repeated.
        if (!table.try_emplace(data.INDEX, std::move(data.STRING)).second)
            duplicates.push_back(data.INDEX);
    }
    if (!duplicates.empty() || badRows > 0) {
        std::string indices;
        for (int index : duplicates)
            indices += (indices.empty() ? "" : ", ") + std::to_string(index);
        engine::Log::Error("The ", tableName, " text table has ", duplicates.size(), " repeated indices (", indices.empty() ? "none" : indices,
            "; the first row of each is kept) and ", badRows, " unreadable rows");
        // False here reports faults, not an empty result: the good rows are already in the table.
        return false;
    }
    return true;
}

bool TextManager::LoadLocalTextFile(std::string_view path, std::string_view language, bool isClear, bool isConvertingBB2Rich)
{
    auto text = ResourceManager::Instance().LoadResourceText(path);
    if (!text) {
        engine::Log::Error("The local text table '", path, "' is missing; its texts stay as they were");
        return false;
    }
    return ParseJsonToDictionary(*text, language, true, isClear, isConvertingBB2Rich);
}

bool TextManager::LoadBundleTextFile(std::string_view bundleName, std::string_view path, std::string_view extension, std::string_view language,
    bool isClear, bool isConvertingBB2Rich)
{
    auto text = ResourceManager::Instance().LoadBundle(bundleName, path, extension);
    // Returning before the parser runs means isClear has no effect when the file cannot be loaded.
    if (!text) {
        engine::Log::Error("The server text table '", path, extension, "' is not in the bundle '", bundleName, "'; its texts stay as they were");
        return false;
    }
    return ParseJsonToDictionary(*text, language, false, isClear, isConvertingBB2Rich);
}

bool TextManager::LoadTextMaterialPresetCollection(std::string_view path)
{
    auto asset = engine::Runtime::Current().GetResources().LoadJson(path);
    if (!asset) {
        engine::Log::Error("The text material presets '", path, "' are missing");
        return false;
    }
    std::vector<std::string> problems;
    auto const collection = TextMaterialPresetCollection::Parse(*asset, problems);
    // Replaces the whole map even when problems were found, so a false result can still leave
    // usable presets. A missing asset returns earlier and keeps the previous map.
    m_DictOfTextMaterialPreset = collection.GetDictionary(problems);
    for (auto const& problem : problems)
        engine::Log::Error("Text material presets: ", problem);
    return problems.empty();
}

std::shared_ptr<TextMaterial const> TextManager::GetMaterialPreset(kTEXT_MATERIAL_PRESET preset) const
{
    auto const it = m_DictOfTextMaterialPreset.find(preset);
    return it == m_DictOfTextMaterialPreset.end() ? nullptr : it->second;
}

std::string TextManager::FontOf(engine::Label const& label)
{
    return label.Font().empty() ? engine::FontLibrary::Current().Language() : label.Font();
}

void TextManager::ApplyMaterialPresetAsShared(kTEXT_MATERIAL_PRESET preset, engine::Label& label) const
{
    auto material = GetMaterialPreset(preset);
    // A preset that is not loaded, or is made for another font, leaves the label as it is.
    if (!material || !material->IsMadeFor(FontOf(label)))
        return;
    engine::SceneObject& object = label.GetSceneObject();
    // An effect already on the object is reused, so applying presets repeatedly does not pile up
    // components.
    auto* effect = object.GetComponent<TextMaterialEffect>();
    if (!effect)
        effect = &object.AddComponent<TextMaterialEffect>();
    effect->SetSharedMaterial(std::move(material));
}

void TextManager::ApplyMaterialPresetAsIndependent(kTEXT_MATERIAL_PRESET preset, engine::Label& label) const
{
    auto const material = GetMaterialPreset(preset);
    if (!material)
        return;
    engine::SceneObject& object = label.GetSceneObject();
    auto* effect = object.GetComponent<TextMaterialEffect>();
    if (!effect)
        effect = &object.AddComponent<TextMaterialEffect>();
    // Passes the material itself rather than the shared pointer, and without the font check of the
    // shared variant.
    effect->SetOwnMaterial(*material);
}

void TextManager::DisposeObject()
{
    // After this, index lookups give empty texts and presets come back null until the tables are
    // loaded again.
    m_DictLocalText.clear();
    m_DictBundleText.clear();
    m_DictOfTextMaterialPreset.clear();
    SingletonGameObject<TextManager>::DisposeObject();
}

}
