/*
 * Turns label text into a flat list of styled spans in a left-to-right scan. Parse cuts the text
 * at newlines, carriage returns and bracketed tags and hands the pieces to a Parser, which tracks
 * open tags in counters and stacks and appends to the result. Text before a tag has to be handed
 * over before the tag is applied, because a span takes the style in force when its text arrives.
 * Colour values go through ParseColor, which can also be called alone.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Names must be lower case here, since a lookup lowers only the caller's text. "green" is the
// half-bright one; full green is "lime".
constexpr std::array<NamedColor, 12> kNAMED_COLORS { {
    { "black", { 0, 0, 0, 1 } },
    { "white", { 1, 1, 1, 1 } },
    { "red", { 1, 0, 0, 1 } },
    { "green", { 0, 0.5f, 0, 1 } },
    { "lime", { 0, 1, 0, 1 } },
    { "blue", { 0, 0, 1, 1 } },
    { "yellow", { 1, 0.92f, 0.016f, 1 } },
    { "orange", { 1, 0.5f, 0, 1 } },
    { "purple", { 0.63f, 0.13f, 0.94f, 1 } },
    { "grey", { 0.5f, 0.5f, 0.5f, 1 } },
    { "gray", { 0.5f, 0.5f, 0.5f, 1 } },
    { "cyan", { 0, 1, 1, 1 } },
} };

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values, so the lambda takes bytes as unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Unquote(std::string_view value)
{
    // The length test keeps a lone quote mark from serving as both ends; a pair with nothing
    // between gives an empty value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Holds a reference to the output, so the vector must outlive the parser. Each kind of tag is
// tracked apart from the others, so tags need not nest: after "<b><i></b>" italic is still on.
class Parser {
public:
    explicit Parser(std::vector<TextSpan>& out)
        : m_Out(out)
    {
    }

    void Literal(std::string_view text)
    {
        if (text.empty())
            return;
        // Text joins the last span when the style has not changed, so "a<b></b>c" gives one span,
        // "ac". A break span is never extended.
        if (m_Out.empty() || m_Out.back().lineBreak || !(m_Out.back().style == Current()))
            m_Out.push_back({ {}, Current(), false });
        m_Out.back().text += text;
    }

    // Each break is a span of its own with no text, so two newlines in a row keep their empty
    // line.
    void Break() { m_Out.push_back({ {}, Current(), true }); }

    // Applies a tag; false when it is not one we understand, so it stays as text.
    bool Tag(std::string_view body)
    {
        std::string const lower = Lower(body);
        if (lower == "br" || lower == "br/" || lower == "br /") {
            Break();
            return true;
        }
        if (lower == "b" || lower == "i" || lower == "s" || lower == "u") {
            // A count rather than a flag: in "<b><b>x</b>y" the y is still bold.
            ++Counter(lower[0]);
            return true;
        }
        if (lower.size() == 2 && lower[0] == '/' && (lower[1] == 'b' || lower[1] == 'i' || lower[1] == 's' || lower[1] == 'u')) {
            int& counter = Counter(lower[1]);
            // Refusing here keeps the counter from going below zero, where a later opening tag
            // would only bring it back to zero and have no effect.
            if (counter == 0)
                return false;
            --counter;
            return true;
        }
        if (lower.starts_with("color=")) {
            // The original body will do here, as ParseColor ignores case itself. A bad value
            // pushes nothing, so its closing tag does not match it.
            auto color = RichText::ParseColor(Unquote(body.substr(6)));
            if (!color)
                return false;
            m_Colors.push_back(*color);
            return true;
        }
        if (lower == "/color") {
            if (m_Colors.empty())
                return false;
            m_Colors.pop_back();
            return true;
        }
        if (lower.starts_with("size=")) {
            std::string_view value = Unquote(std::string_view(lower).substr(5));
            bool const percent = !value.empty() && value.back() == '%';
            if (percent)
                value.remove_suffix(1);
            float number = 0;
            auto const [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole value must be a number: "12px" fails because parsing stops before the end,
            // and "%" alone because nothing is left. Zero, negative sizes and sizes above 1000 are
            // refused too.
            if (error != std::errc {} || end != value.data() + value.size() || value.empty() || number <= 0 || number > 1000)
                return false;
            m_Sizes.push_back({ percent, number });
            return true;
        }
        if (lower == "/size") {
            if (m_Sizes.empty())
                return false;
            m_Sizes.pop_back();
            return true;
        }
        return false;
    }

private:
    struct Size {
        bool percent;
        float value;
    };

    // Anything but b, i or s lands on underline, so callers check the letter first.
    int& Counter(char tag)
    {
        switch (tag) {
        case 'b': return m_Bold;
        case 'i': return m_Italic;
        case 's': return m_Strike;
        default: return m_Underline;
        }
    }

    TextStyle Current() const
    {
        TextStyle style;
        style.bold = m_Bold > 0;
        style.italic = m_Italic > 0;
        style.strike = m_Strike > 0;
        style.underline = m_Underline > 0;
        if (!m_Colors.empty())
            style.color = m_Colors.back();
        // Only the innermost size counts; percentages do not multiply. "<size=50%>" sets sizeScale
        // to 0.5, and a "<size=20>" inside it sets size to 20 and leaves sizeScale unset until it
        // closes.
        if (!m_Sizes.empty()) {
            if (m_Sizes.back().percent)
                style.sizeScale = m_Sizes.back().value / 100.f;
            else
                style.size = m_Sizes.back().value;
        }
        return style;
    }

    std::vector<TextSpan>& m_Out;
    int m_Bold { 0 };
    int m_Italic { 0 };
    int m_Strike { 0 };
    int m_Underline { 0 };
    std::vector<Color> m_Colors;
    std::vector<Size> m_Sizes;
};

}

std::optional<Color> RichText::ParseColor(std::string_view value)
{
    if (!value.empty() && value.front() == '#') {
        std::string_view const hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3 && hex.size() != 4)
            return std::nullopt;
        unsigned int digits[8] {};
        for (std::size_t i = 0; i < hex.size(); ++i) {
            char const c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i])));
            if (c >= '0' && c <= '9')
                digits[i] = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digits[i] = static_cast<unsigned>(c - 'a' + 10);
            else
                return std::nullopt;
        }
        // In the short forms a digit stands for itself doubled: 8 becomes 8 * 17 = 136, the same
        // as "88" (8 * 16 + 8).
        auto channel = [&](std::size_t index) {
            if (hex.size() <= 4)
                return static_cast<float>(digits[index] * 17) / 255.f;
            return static_cast<float>(digits[index * 2] * 16 + digits[index * 2 + 1]) / 255.f;
        };
        // Without alpha digits the colour is opaque.
        bool const alpha = hex.size() == 8 || hex.size() == 4;
        return Color { channel(0), channel(1), channel(2), alpha ? channel(3) : 1.f };
    }
    std::string const lower = Lower(value);
    for (auto const& named : kNAMED_COLORS)
        if (named.name == lower)
            return named.color;
    return std::nullopt;
}

// With richText false, tags stay as text, but newlines still break lines. Tags left open at the
// end need no closing.
std::vector<TextSpan> RichText::Parse(std::string_view text, bool richText)
{
    std::vector<TextSpan> spans;
    Parser parser(spans);
    std::size_t literalStart = 0;
    std::size_t i = 0;
    auto flush = [&](std::size_t end) {
        parser.Literal(text.substr(literalStart, end - literalStart));
    };
    while (i < text.size()) {
        char const c = text[i];
        if (c == '\n') {
            flush(i);
            parser.Break();
            literalStart = ++i;
            continue;
        }
        // Dropped without a break, so "\r\n" ends one line, not two.
        if (c == '\r') {
            flush(i);
            literalStart = ++i;
            continue;
        }
        if (richText && c == '<') {
            // A '<' whose '>' comes after another '<' (or never) is plain text. The search stops at the
            // next '<', so a text of unclosed '<' is read in one pass.
            std::size_t const close = text.find_first_of("<>", i + 1);
            if (close != std::string_view::npos && text[close] == '>') {
                std::string_view const body = text.substr(i + 1, close - i - 1);
                // Must come before Tag, or the pending text would take the new style. If the tag
                // is then refused, the style is unchanged and Literal joins the pieces again.
                flush(i);
                if (parser.Tag(body)) {
                    i = close + 1;
                    literalStart = i;
                    continue;
                }
                // Not a tag we know: keep it, from '<' to '>', as text.
                parser.Literal(text.substr(i, close - i + 1));
                i = close + 1;
                literalStart = i;
                continue;
            }
        }
        // An ordinary character, or a '<' that opens no tag, stays in the pending run that starts
        // at literalStart.
        ++i;
    }
    flush(text.size());
    return spans;
}

}
