/*
 * Reads a colour from hex text or from three or four numbers. Text is taken or refused on the
 * spot; any other value ends in detail::ReadFloats, which reports what is wrong.
 */
#include "engine/assets/FieldCodec.h"

#include <cstdlib>

namespace engine {

bool FieldCodec<Color>::Read(Json const& json, Color& out, TemplateContext& context)
{
    if (json.is_string()) {
        std::string const text = json.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            char* end = nullptr;
            unsigned long const value = std::strtoul(text.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                bool const hasAlpha = text.size() == 9;
                // Six digits move up one byte and get full alpha: "#FF8000" becomes 0xFF8000FF,
                // that is 1, 128 / 255, 0 and 1.
                unsigned long const rgba = hasAlpha ? value : (value << 8) | 0xFFu;
                out = { static_cast<float>((rgba >> 24) & 0xFF) / 255.f, static_cast<float>((rgba >> 16) & 0xFF) / 255.f,
                        static_cast<float>((rgba >> 8) & 0xFF) / 255.f, static_cast<float>(rgba & 0xFF) / 255.f };
                return true;
            }
        }
        context.Error("expected a colour such as \"#RRGGBB\" or \"#RRGGBBAA\"");
        return false;
    }
    float v[4];
    // Three numbers mean an opaque colour.
    if (json.is_array() && json.size() == 3) {
        if (!detail::ReadFloats(json, v, 3, context))
            return false;
        out = { v[0], v[1], v[2], 1 };
        return true;
    }
    if (!detail::ReadFloats(json, v, 4, context))
        return false;
    out = { v[0], v[1], v[2], v[3] };
    return true;
}

}
