#pragma once

#include "tools/atlasgen/PixelCanvas.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>

struct _TTF_Font;

// Draws one placeholder sprite from its line in atlases.json: a kind ("portrait", "scene", "button", ...),
// a size, and optionally a character code and a label. Everything takes its colours from the one palette.
class PlaceholderArt {
public:
    struct Fonts {
        _TTF_Font* title { nullptr };   // large, for logos and chapter cards
        _TTF_Font* label { nullptr };   // names and captions
        _TTF_Font* small { nullptr };   // corner marks
        _TTF_Font* symbol { nullptr };  // glyphs the text face lacks (♥, ✉)
    };

    struct Drawn {
        PixelCanvas canvas;
        // Left, bottom, right, top: what stays unscaled when the sprite is sliced.
        std::array<int, 4> border { 0, 0, 0, 0 };
    };

    // characterNames: the display name by character code, for initials and name plates.
    PlaceholderArt(nlohmann::json const& palette, std::map<int, std::string> characterNames, Fonts fonts);

    // Fails (with a reason) on an unknown kind or a size that is not positive.
    bool Draw(nlohmann::json const& sprite, Drawn& out, std::string& error) const;

private:
    Colour Palette(char const* key) const;
    Colour CharacterColour(int code) const;
    std::string Initial(int code) const;
    std::string Name(int code) const;
    _TTF_Font* FontFor(std::string const& text, _TTF_Font* preferred) const;

    void Portrait(PixelCanvas& canvas, int code, bool round) const;
    void Card(PixelCanvas& canvas, int code, bool locked) const;
    void Scene(PixelCanvas& canvas, std::string const& seed, std::string const& title, int code) const;
    void Icon(PixelCanvas& canvas, int code, std::string const& label) const;
    void Badge(PixelCanvas& canvas, std::string const& name, std::string const& label, bool earned) const;
    void Logo(PixelCanvas& canvas, std::string const& label) const;
    std::array<int, 4> Frame(PixelCanvas& canvas, std::string const& label) const;
    std::array<int, 4> Button(PixelCanvas& canvas, bool primary) const;

    nlohmann::json m_Palette;
    std::map<int, std::string> m_Names;
    Fonts m_Fonts;
};
