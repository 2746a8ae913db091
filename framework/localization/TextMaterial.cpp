/*
 * Reads the outline and shadow settings of a text material from JSON. Parse builds a local
 * material field by field and gives up at the first field of the wrong kind, so a caller gets a
 * whole material or none, with the reason in problem. Optional fields that are absent keep the
 * struct's initial values.
 */
#include "framework/localization/TextMaterial.h"

#include "engine/assets/JsonField.h"

#include <algorithm>
#include <charconv>

namespace Varnock {

namespace {

bool ParseColor(engine::Json const& value, engine::Color& color)
{
    if (!value.is_string())
        return false;
    std::string const& text = value.get_ref<std::string const&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 1 because the seven-character form fills only three channels: "#FF8000"
    // gives 1, about 0.502, 0 and alpha 1.
    float channels[4] { 0, 0, 0, 1 };
    // The bound follows the text length: 7 characters run i from 0 to 2, and 9 run it to 3, the
    // last slot of channels.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        char const* first = text.data() + 1 + i * 2;
        auto const [end, error] = std::from_chars(first, first + 2, byte, 16);
        // from_chars stops without an error at the first character that is no hex digit, so "1G"
        // would pass as 1 if the end were not compared too.
        if (error != std::errc {} || end != first + 2)
            return false;
        channels[i] = static_cast<float>(byte) / 255.f;
    }
    color = { channels[0], channels[1], channels[2], channels[3] };
    return true;
}

}

bool TextMaterial::IsMadeFor(std::string const& font) const
{
    // The name must match exactly, and a material that lists no fonts is made for none.
    return std::ranges::find(m_Fonts, font) != m_Fonts.end();
}

std::optional<TextMaterial> TextMaterial::Parse(engine::Json const& json, std::string& problem)
{
    if (!json.is_object()) {
        problem = "a material is not an object";
        return std::nullopt;
    }
    TextMaterial material;
    if (!engine::ReadJsonField(json, "m_Name", material.m_Name)) {
        problem = "m_Name is not a text";
        return std::nullopt;
    }
    if (auto it = json.find("m_Fonts"); it != json.end()) {
        if (!it->is_array()) {
            problem = "m_Fonts is not a list";
            return std::nullopt;
        }
        // Items that are not texts are passed over silently, whereas an m_Fonts that is no list
        // fails the whole material.
        for (auto const& font : *it)
            if (font.is_string())
                material.m_Fonts.push_back(font.get<std::string>());
    }
    // Each key is paired with a pointer into the local material, so both colours share one check;
    // an absent key leaves its colour fully transparent.
    for (auto [key, target] : { std::pair { "m_OutlineColor", &material.m_OutlineColor }, std::pair { "m_ShadowColor", &material.m_ShadowColor } }) {
        if (auto it = json.find(key); it != json.end() && !ParseColor(*it, *target)) {
            problem = std::string(key) + " is not a colour";
            return std::nullopt;
        }
    }
    if (auto it = json.find("m_OutlineWidth"); it != json.end()) {
        if (!it->is_number()) {
            problem = "m_OutlineWidth is not a number";
            return std::nullopt;
        }
        material.m_OutlineWidth = it->get<float>();
    }
    if (auto it = json.find("m_ShadowOffset"); it != json.end()) {
        // The size is tested before the elements are touched, so a shorter list is refused without
        // being indexed past its end.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            problem = "m_ShadowOffset is not [x, y]";
            return std::nullopt;
        }
        material.m_ShadowOffset = { (*it)[0].get<float>(), (*it)[1].get<float>() };
    }
    return material;
}

}
