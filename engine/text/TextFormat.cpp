/*
 * Expands patterns with numbered items, such as "{0,5:F1}", into text. Format scans the pattern
 * once and copies whatever is not a valid item; for an item it calls FormatValue and pads the
 * result with Align. FormatValue reduces a numeric argument to a Number, then tries the letter
 * formats and after them the digit patterns. Integers are mostly printed from their exact
 * magnitude and other numbers through printf, so the result does not depend on how large an
 * integer a double can hold exactly.
 */
#include "engine/text/TextFormat.h"

#include <cmath>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string GroupThousands(std::string const& digits)
{
    std::string out;
    std::size_t const n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains. "1234567" has 7 digits, so
        // commas fall before i = 1 (6 left) and i = 4 (3 left), giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// The widest alignment an item may ask for; a wider one makes the item plain text. Patterns come from
// downloaded tables, and a few bytes of "{0,99999}" must not turn into megabytes of spaces.
constexpr int kMaxAlignment = 1000;

// printf of one number with a precision, as long as the text needs: a double's fixed-point text alone
// can run past 300 digits.
std::string PrintNumber(char const* format, int precision, double value)
{
    // The first call only measures. The second may write size() + 1 bytes because printf's
    // terminator lands on the string's own.
    int const length = std::snprintf(nullptr, 0, format, precision, value);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, precision, value);
    return text;
}

// Fixed-point text of |value| with exactly decimals digits after the point (correctly rounded).
std::string FixedAbs(double value, int decimals)
{
    return PrintNumber("%.*f", decimals, std::fabs(value));
}

std::string ShortestDouble(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Takes the fewest digits, from 15 up, that read back as the same double; 17 are enough for
    // any finite one. 0.1 stops at 15 as "0.1", while 0.1 + 0.2 needs 17 and gives
    // "0.30000000000000004".
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    std::string text = buffer;
    // The invariant culture writes exponents as E+XX.
    if (auto e = text.find('e'); e != std::string::npos) {
        // printf's "1e+20" is split into "1" and "+20", then joined again as "1E+20".
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        char sign = '+';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            sign = exponent[0];
            exponent.erase(0, 1);
        }
        while (exponent.size() < 2)
            exponent.insert(0, "0");
        text = mantissa + "E" + sign + exponent;
    }
    return text;
}

// Sign and magnitude are kept apart so that the full ranges of both 64-bit integer types fit. The
// double alone would lose digits of integers beyond 2^53.
struct Number {
    bool isInteger { false };
    bool negative { false };
    std::uint64_t magnitude { 0 }; // when integer
    double value { 0 };            // always
};

Number ToNumber(FormatArg::Value const& v)
{
    Number n;
    if (auto const* i = std::get_if<std::int64_t>(&v)) {
        n.isInteger = true;
        n.negative = *i < 0;
        // Negating the lowest int64 directly would overflow. Adding 1 first avoids that: -5
        // becomes 4 and then 5, and the lowest value becomes 9223372036854775808.
        n.magnitude = n.negative ? static_cast<std::uint64_t>(-(*i + 1)) + 1 : static_cast<std::uint64_t>(*i);
        n.value = static_cast<double>(*i);
    } else if (auto const* u = std::get_if<std::uint64_t>(&v)) {
        n.isInteger = true;
        n.magnitude = *u;
        n.value = static_cast<double>(*u);
    } else {
        n.value = std::get<double>(v);
        // Negative zero counts as not negative here.
        n.negative = std::signbit(n.value) && n.value != 0;
    }
    return n;
}

std::string Plain(Number const& n)
{
    if (n.isInteger)
        return (n.negative ? "-" : "") + std::to_string(n.magnitude);
    return ShortestDouble(n.value);
}

// Standard formats: a letter and an optional precision of up to two digits.
std::optional<std::string> StandardFormat(Number const& n, std::string_view spec)
{
    // No result means the spec is not a standard format for this number, and FormatValue goes on
    // to other readings. The length limit also keeps the precision at 99 or less.
    if (spec.empty() || spec.size() > 3)
        return std::nullopt;
    char const letter = spec[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return std::nullopt;
    std::optional<int> precision;
    if (spec.size() > 1) {
        int p = 0;
        for (char c : spec.substr(1)) {
            // A spec such as "Lv0" fails here and is later read as a custom pattern.
            if (!IsDigit(c))
                return std::nullopt;
            p = p * 10 + (c - '0');
        }
        precision = p;
    }
    // NaN and the infinities have no digits to lay out, so any spec of this shape gives their
    // names.
    if (!std::isfinite(n.value) && !n.isInteger)
        return ShortestDouble(n.value);
    std::string const sign = n.negative ? "-" : "";
    switch (letter) {
    case 'D':
    case 'd': {
        if (!n.isInteger)
            return std::nullopt;
        std::string digits = std::to_string(n.magnitude);
        // Zeros pad the magnitude and the sign is added outside them, so -5 with "D3" gives
        // "-005".
        while (static_cast<int>(digits.size()) < precision.value_or(0))
            digits.insert(0, "0");
        return sign + digits;
    }
    case 'N':
    case 'n':
    case 'F':
    case 'f': {
        int const decimals = precision.value_or(2);
        // An integer's fraction is all zeros, so it is appended as text and the digits stay exact.
        std::string fixed = n.isInteger ? std::to_string(n.magnitude) + (decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '0') : "")
                                        : FixedAbs(n.value, decimals);
        // A number that rounds to zero loses its sign: -0.001 with "F2" gives "0.00", not "-0.00".
        bool const allZero = fixed.find_first_not_of("0.") == std::string::npos;
        if (letter == 'N' || letter == 'n') {
            // Only the whole part is grouped, so 1234567.891 with "N2" gives "1,234,567.89".
            // Without a point, substr takes the entire text.
            auto const point = fixed.find('.');
            std::string whole = fixed.substr(0, point);
            fixed = GroupThousands(whole) + (point == std::string::npos ? "" : fixed.substr(point));
        }
        return (allZero ? "" : sign) + fixed;
    }
    case 'X':
    case 'x': {
        if (!n.isInteger)
            return std::nullopt;
        // A negative number shows its two's-complement bits.
        std::uint64_t const bits = n.negative ? 0 - n.magnitude : n.magnitude;
        // Values are 64 bits wide, so -1 (magnitude 1) wraps to sixteen F digits, which fit here
        // with the terminator.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, letter == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
        std::string digits = buffer;
        while (static_cast<int>(digits.size()) < precision.value_or(0))
            digits.insert(0, "0");
        return digits;
    }
    case 'G':
    case 'g':
        if (!precision || *precision == 0)
            return Plain(n);
        // This path prints the signed double itself, so the separate sign is not added.
        return PrintNumber("%.*G", *precision, n.value);
    case 'P':
    case 'p': {
        int const decimals = precision.value_or(2);
        // Scaled before rounding: 0.256 with "P1" becomes 25.6 and prints as "25.6 %".
        std::string fixed = FixedAbs(n.value * 100, decimals);
        auto const point = fixed.find('.');
        std::string out = GroupThousands(fixed.substr(0, point)) + (point == std::string::npos ? "" : fixed.substr(point));
        bool const allZero = fixed.find_first_not_of("0.") == std::string::npos;
        return (allZero ? "" : sign) + out + " %";
    }
    default:
        return std::nullopt;
    }
}

// Custom patterns such as "00", "#,##0", "0.00", "#.##" and "0%": zeros are required digits, hashes
// optional ones, a comma among the whole digits groups thousands, and other characters are copied.
std::string CustomFormat(Number const& n, std::string_view spec)
{
    // Only the first section counts (the sections for negative numbers and zero are seldom used).
    std::string_view section = spec;
    for (std::size_t i = 0; i < spec.size(); ++i) {
        // Steps over the escaped character, so an escaped semicolon does not end the section.
        if (spec[i] == '\\') {
            ++i;
            continue;
        }
        if (spec[i] == ';') {
            section = spec.substr(0, i);
            break;
        }
    }

    // The pattern is read once into these counts and the number is laid out afterwards. "#,##0.0#"
    // gives minWhole 1, minFraction 1, maxFraction 2 and grouping on.
    int minWhole = 0;
    int minFraction = 0;
    int maxFraction = 0;
    bool grouping = false;
    bool seenPoint = false;
    bool percent = false;
    bool seenDigit = false;
    // Literals before the first digit or point collect in prefix and later ones in suffix: "x0
    // pts" turns 5 into "x5 pts".
    std::string prefix;
    std::string suffix;
    for (std::size_t i = 0; i < section.size(); ++i) {
        char const c = section[i];
        if (c == '0' || c == '#') {
            seenDigit = true;
            if (seenPoint) {
                ++maxFraction;
                // A zero also makes the hashes before it required, so "0.#0" keeps two decimals.
                if (c == '0')
                    minFraction = maxFraction;
            } else if (c == '0') {
                ++minWhole;
            } else if (minWhole > 0) {
                ++minWhole; // a hash after a zero still prints as a digit
            }
            continue;
        }
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            seenDigit = true;
            continue;
        }
        // A comma before the first digit or after the point does not group; it is copied as a
        // literal.
        if (c == ',' && seenDigit && !seenPoint) {
            grouping = true;
            continue;
        }
        std::string literal;
        if (c == '\\' && i + 1 < section.size()) {
            literal = section[++i];
        } else if (c == '\'' || c == '"') {
            auto const close = section.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text, and setting i to
            // the end stops the loop.
            if (close == std::string_view::npos) {
                literal = section.substr(i + 1);
                i = section.size();
            } else {
                literal = section.substr(i + 1, close - i - 1);
                i = close;
            }
        } else {
            // The percent sign both scales the number and stays in the text: 0.25 with "0%" gives
            // "25%".
            if (c == '%')
                percent = true;
            literal = c;
        }
        (seenDigit ? suffix : prefix) += literal;
    }

    double value = n.value;
    if (percent)
        value *= 100;
    std::string fixed;
    if (n.isInteger && !percent)
        fixed = std::to_string(n.magnitude) + (maxFraction > 0 ? "." + std::string(static_cast<std::size_t>(maxFraction), '0') : "");
    else
        fixed = FixedAbs(value, maxFraction);
    auto const point = fixed.find('.');
    std::string whole = fixed.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
    // The fraction was printed with maxFraction digits, and its optional trailing zeros go now.
    // 2.5 with "#.##" turns from "2.50" into "2.5", while 2 with "0.0#" keeps "2.0".
    while (static_cast<int>(fraction.size()) > minFraction && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // Leading zeros of the number itself are dropped, then the pattern's required digits put back.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // 7 with "00" becomes "07". With no required digit the whole part may stay empty, so 0.5 with
    // "#.##" gives ".5" and 0 with "#" gives no digits.
    while (static_cast<int>(whole.size()) < minWhole)
        whole.insert(0, "0");
    // Grouping follows padding so that added zeros are grouped too: 12 with "0,000" becomes "0012"
    // and then "0,012".
    if (grouping)
        whole = GroupThousands(whole);
    std::string body = whole + (fraction.empty() ? "" : "." + fraction);
    bool const allZero = body.find_first_not_of("0.,") == std::string::npos;
    // The sign goes before the prefix, so -5 with "$0" gives "-$5".
    return (n.negative && !allZero ? "-" : "") + prefix + body + suffix;
}

// A positive width pads on the left and a negative one on the right: "ab" becomes "   ab" at 5 and
// "ab   " at -5. Longer text is never cut.
std::string Align(std::string text, int width)
{
    // Width counts characters, not bytes, so multi-byte text lines up.
    std::size_t length = 0;
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so a two-byte letter
    // counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++length;
    std::size_t const target = static_cast<std::size_t>(std::abs(width));
    if (length >= target)
        return text;
    std::string pad(target - length, ' ');
    return width < 0 ? text + pad : pad + text;
}

}

FormatArg::FormatArg(float value)
    : m_Value(static_cast<double>(value))
{
    // Goes through the float's shortest text, because plain widening would show digits the float
    // never had: 0.1f widens to about 0.10000000149, but its text "0.1" reads back as the double
    // 0.1. Infinities and NaN keep the widened value.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc() && std::isfinite(value))
        m_Value = std::strtod(std::string(buffer, end).c_str(), nullptr);
}

std::string TextFormat::FormatValue(FormatArg const& arg, std::string_view spec)
{
    auto const& value = arg.Get();
    // Text arguments ignore the spec; only numbers are formatted by it.
    if (auto const* text = std::get_if<std::string>(&value))
        return *text;
    Number const n = ToNumber(value);
    if (spec.empty())
        return Plain(n);
    if (auto standard = StandardFormat(n, spec))
        return *standard;
    // A spec that starts with a letter and holds no 0 or # has no digit places, so it is not taken
    // as a custom pattern. The number prints plainly instead: 1.5 with "D" gives "1.5".
    bool const looksStandard = ((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z'))
        && spec.find_first_of("0#") == std::string_view::npos;
    if (looksStandard)
        return Plain(n);
    return CustomFormat(n, spec);
}

std::string TextFormat::Format(std::string_view pattern, std::initializer_list<FormatArg> args)
{
    // Pointers avoid copying the arguments, which outlive this call.
    std::vector<FormatArg const*> list;
    for (auto const& arg : args)
        list.push_back(&arg);

    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t i = 0;
    while (i < pattern.size()) {
        char const c = pattern[i];
        if (c == '}') {
            out += '}';
            // A doubled closing brace prints once, and so does a lone one.
            i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // An item: {index[,alignment][:format]}. Anything else from this brace on is plain text.
        std::size_t j = i + 1;
        std::size_t index = 0;
        bool hasIndex = false;
        // The bound stops a long run of digits from overflowing index. Digits left over then fail
        // the closing-brace test, and the item becomes plain text.
        while (j < pattern.size() && IsDigit(pattern[j]) && index < 1000000) {
            index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
            hasIndex = true;
            ++j;
        }
        int width = 0;
        bool valid = hasIndex;
        if (valid && j < pattern.size() && pattern[j] == ',') {
            ++j;
            while (j < pattern.size() && pattern[j] == ' ')
                ++j;
            bool negative = false;
            if (j < pattern.size() && pattern[j] == '-') {
                negative = true;
                ++j;
            }
            bool digits = false;
            while (j < pattern.size() && IsDigit(pattern[j])) {
                // Capped one above the limit, so a long run of digits cannot overflow and is still
                // rejected as too wide.
                width = std::min(width * 10 + (pattern[j] - '0'), kMaxAlignment + 1);
                digits = true;
                ++j;
            }
            valid = digits && width <= kMaxAlignment;
            if (negative)
                width = -width;
        }
        std::string_view spec;
        if (valid && j < pattern.size() && pattern[j] == ':') {
            std::size_t const start = ++j;
            // Stops at either brace; an opening one fails the check below, so a spec cannot
            // contain braces.
            while (j < pattern.size() && pattern[j] != '}' && pattern[j] != '{')
                ++j;
            spec = pattern.substr(start, j - start);
        }
        // Only the opening brace is copied and scanning resumes right after it, so a valid item
        // further on still works: "{a {0}}" with 7 gives "{a 7}". An index without an argument
        // leaves its item as written.
        if (!valid || j >= pattern.size() || pattern[j] != '}' || index >= list.size()) {
            out += '{';
            ++i;
            continue;
        }
        // "{0,5:F1}" with 3.14 formats to "3.1" and is padded to "  3.1". A width of 0 adds
        // nothing.
        out += Align(FormatValue(*list[index], spec), width);
        i = j + 1;
    }
    return out;
}

}
