/*
 * Helpers that cut paths, format amounts and check which characters a text holds. The path helpers
 * and IsEnglishAndNumber work on single bytes; IsUnicodeCategory decodes UTF-8 through
 * NextCodePoint, skips combining marks and asks a character-type locale about the rest. An amount
 * that cannot be parsed comes back unchanged, and broken UTF-8 fails the check.
 */
#include "framework/extension/TextExtension.h"

#include "engine/text/TextFormat.h"

#include <charconv>
#include <clocale>
#include <cctype>
#include <cwctype>
#include <locale.h>
#include <wctype.h>
#include <optional>
#include <cstdint>

namespace Varnock {

namespace {

// "a/b" cut at '/' gives "b", "a/" gives an empty string, and text without the separator comes
// back whole.
std::string AfterLast(std::string_view text, char separator)
{
    auto const at = text.rfind(separator);
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

}

std::string TextExtension::LastOfSlashString(std::string_view text) { return AfterLast(text, '/'); }
std::string TextExtension::LastOfBackSlashString(std::string_view text) { return AfterLast(text, '\\'); }

std::string TextExtension::AppendLastSlash(std::string_view text)
{
    // Empty text stays empty, as a lone slash would name the root directory.
    if (text.empty())
        return {};
    if (text.back() == '/')
        return std::string(text);
    return std::string(text) + "/";
}

bool TextExtension::IsEnglishAndNumber(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

std::string TextExtension::ParseToCashFormat(int value)
{
    return engine::TextFormat::Format("{0:#,##0}", value);
}

std::string TextExtension::ParseToCashFormat(std::string_view text)
{
    std::int32_t value = 0;
    std::string_view digits = text;
    // from_chars reads a minus sign but not a plus, so the plus is dropped first: "+1500" becomes
    // "1,500".
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text with leftovers such as "12a", or a number past 2147483647, is returned as it came.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::string(text);
    return ParseToCashFormat(static_cast<int>(value));
}

namespace {

// The next code point of UTF-8 text, or nothing for a broken sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at)
{
    auto const lead = static_cast<unsigned char>(text[at]);
    int const length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size())
        return std::nullopt;
    // Keeps the payload bits of the lead byte. For the bytes E2 82 AC the mask is 0x0F, and the
    // code grows from 2 to 0x82 to 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        auto const next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next >> 6) != 0x2)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

bool IsCombiningMark(char32_t c)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kMarks[] = { { 0x0300, 0x036F }, { 0x0483, 0x0489 }, { 0x0591, 0x05BD }, { 0x0610, 0x061A }, { 0x064B, 0x065F },
        { 0x0900, 0x0903 }, { 0x093A, 0x094F }, { 0x0E31, 0x0E31 }, { 0x0E34, 0x0E3A }, { 0x0E47, 0x0E4E }, { 0x1AB0, 0x1AFF },
        { 0x1DC0, 0x1DFF }, { 0x20D0, 0x20FF }, { 0x302A, 0x302F }, { 0x3099, 0x309A }, { 0xFE20, 0xFE2F } };
    for (Range const& range : kMarks)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

locale_t UnicodeLocale()
{
    // Made once and kept for the whole run; null if the system lacks this locale, which the caller
    // allows for.
    static locale_t const locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

}

// Empty text gives true, unlike in IsEnglishAndNumber.
bool TextExtension::IsUnicodeCategory(std::string_view text)
{
    locale_t const locale = UnicodeLocale();
    for (std::size_t at = 0; at < text.size();) {
        auto const code = NextCodePoint(text, at);
        if (!code)
            return false;
        // A mark belongs to the character before it and could fail the alphanumeric test on its
        // own.
        if (IsCombiningMark(*code))
            continue;
        // Without the locale only ASCII letters and digits pass; the range check also keeps
        // isalnum within the values it accepts.
        bool const alnum = locale ? iswalnum_l(static_cast<wint_t>(*code), locale) != 0 : (*code < 0x80 && std::isalnum(static_cast<int>(*code)));
        if (!alnum)
            return false;
    }
    return true;
}

}
