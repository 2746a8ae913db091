#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How one stretch of a label looks. Colour and size are unset where the label's own apply.
struct TextStyle {
    bool bold { false };
    bool italic { false };
    bool underline { false };
    bool strike { false };
    std::optional<Color> color;
    std::optional<float> size;       // in the label's units
    std::optional<float> sizeScale;  // from <size=N%>

    bool operator==(TextStyle const&) const = default;
};

// A stretch of text with one style; a break span ends the line (from <br> or a newline).
struct TextSpan {
    std::string text;
    TextStyle style;
    bool lineBreak { false };
};

// Splits rich text into styled spans. Understood tags: <b> <i> <s> <u> <color=#RRGGBB[AA]> or a colour
// name, <size=N> or <size=N%>, their closing forms, and <br>. Anything else that looks like a tag (an
// unknown name, a bad value, a closing tag with nothing open, a '<' without '>') is kept as text.
class RichText {
public:
    static std::vector<TextSpan> Parse(std::string_view text, bool richText = true);
    static std::optional<Color> ParseColor(std::string_view value);
};

}
