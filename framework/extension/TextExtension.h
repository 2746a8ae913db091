#pragma once

#include <string>
#include <string_view>

namespace Varnock {

class TextExtension {
public:
    // The part after the last '/' (the whole text when there is none).
    static std::string LastOfSlashString(std::string_view text);
    static std::string LastOfBackSlashString(std::string_view text);
    // Empty stays empty; otherwise the text ends with exactly the '/' it had, or one more.
    static std::string AppendLastSlash(std::string_view text);
    // One or more ASCII letters or digits and nothing else.
    static bool IsEnglishAndNumber(std::string_view text);
    // Every character (UTF-8) is a letter or digit of any script or a combining mark; true for the empty
    // text, false for text that is not UTF-8.
    static bool IsUnicodeCategory(std::string_view text);
    // Thousands grouped, no decimals, invariant culture: 1234567 -> "1,234,567".
    static std::string ParseToCashFormat(int value);
    // The same for a text holding a 32-bit number; any other text comes back unchanged.
    static std::string ParseToCashFormat(std::string_view text);
    static void Clear(std::string& builder) { builder.clear(); }
};

}
