#include "framework/extension/TextExtension.h"

#include "engine/text/TextFormat.h"

#include <charconv>
#include <cstdint>

namespace Varnock {

namespace {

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
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::string(text);
    return ParseToCashFormat(static_cast<int>(value));
}

}
