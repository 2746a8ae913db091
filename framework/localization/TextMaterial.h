#pragma once

#include "engine/assets/Json.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace Varnock {

// The look of a label's glyphs beyond colour and size: an outline and a drop shadow drawn beneath the
// text. A material is made for the glyphs of certain fonts (languages of the font settings), the way a
// font material belongs to one font atlas, and is applied as shared only to labels that use one of them.
struct TextMaterial {
    std::string m_Name;
    std::vector<std::string> m_Fonts;
    engine::Color m_OutlineColor { 0, 0, 0, 0 };
    float m_OutlineWidth { 0 };
    engine::Color m_ShadowColor { 0, 0, 0, 0 };
    engine::Vec2 m_ShadowOffset { 0, 0 };

    bool IsMadeFor(std::string const& font) const;

    // {"m_Name", "m_Fonts": [..], "m_OutlineColor": "#RRGGBB[AA]", "m_OutlineWidth", "m_ShadowColor",
    // "m_ShadowOffset": [x, y]}; nothing (and a problem) when a field has the wrong kind.
    static std::optional<TextMaterial> Parse(engine::Json const& json, std::string& problem);
};

}
