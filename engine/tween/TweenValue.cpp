/*
 * Implements the text tween on UTF-8 bytes while counting in code points, so that a cut never
 * falls inside a character.
 */
#include "engine/tween/TweenValue.h"

#include <algorithm>

namespace engine {

namespace {

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of the code point with the given index (the size when the text is shorter).
std::size_t OffsetOf(std::string const& text, std::size_t codePoints)
{
    std::size_t offset = 0;
    // Each round steps over one lead byte and then its continuation bytes.
    while (offset < text.size() && codePoints > 0) {
        ++offset;
        while (offset < text.size() && IsContinuation(text[offset]))
            ++offset;
        --codePoints;
    }
    return offset;
}

}

std::size_t TweenValue<std::string>::Length(std::string const& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string TweenValue<std::string>::Lerp(std::string const& a, std::string const& b, float t)
{
    std::size_t const total = Length(b);
    // A negative t would turn into a huge count in the unsigned cast below.
    float const clamped = std::clamp(t, 0.f, 1.f);
    auto const written = static_cast<std::size_t>(std::lround(clamped * static_cast<float>(total)));
    std::string result = b.substr(0, OffsetOf(b, written));
    // The rest of the start text stays: "abcd" to "xy" at 0.5 gives "xbcd", at 1 "xycd".
    result += a.substr(OffsetOf(a, written));
    return result;
}

}
