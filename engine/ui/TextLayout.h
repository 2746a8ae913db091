#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Font;

struct TextLayoutSettings {
    std::string language;     // empty: the current one
    float pixelSize { 32 };   // the label's size on screen, in pixels
    float pixelScale { 1 };   // screen pixels per label unit, for <size=N>
    float lineSpacing { 1 };
    float wrapWidth { 0 };    // pixels; 0 or less: no wrapping
    int horizontalAlignment { 0 }; // 0 left, 1 centre, 2 right
    Color color { Color::White() };
    // Also measure the width the text would take unwrapped (TextLayoutResult::unwrappedWidth), from the
    // same pieces, instead of laying it out a second time.
    bool measureUnwrapped { false };
    // Take a run's width as the sum of the widths of its words, as measured alone, and a word never
    // measured as the sum of its characters' (Font::EstimatedWidth), instead of measuring each line's runs
    // whole: far cheaper for a text of unique lines, but a pixel or so off wherever glyphs kern or overhang,
    // and trailing spaces are not trimmed from the widths. The pieces hold no text: for bounds, never for
    // drawing.
    bool estimateRuns { false };
};

// Lines of styled pieces placed in pixels, and what it takes to draw them. Pieces hold fonts of the font
// library, so a layout is drawn right after it is made and never kept across frames.
struct TextLayoutResult {
    struct Piece {
        std::string text;
        Font* font { nullptr };
        int style { 0 };
        Color color;
        float x { 0 };
        float width { 0 };
    };
    struct Line {
        std::vector<Piece> pieces;
        float width { 0 };
        float ascent { 0 };
        float height { 0 };
        float top { 0 };
    };

    std::vector<Line> lines;
    float width { 0 };
    float height { 0 };
    // The widest line with no wrapping, when asked for (else 0): what the layout's width would be with a
    // wrap width of 0.
    float unwrappedWidth { 0 };
    // Whether a line broke anywhere but at a forced break: if not, the unwrapped width is the width.
    bool wrapped { false };
    // Of the label's own font at its size, in pixels.
    float ascender { 0 };
    float descender { 0 };
    float lineHeight { 0 };
};

class TextLayout {
public:
    // Room left right of the longest line, where synthetic italics lean.
    static constexpr int kITALIC_MARGIN = 4;

    static TextLayoutResult Layout(std::vector<TextSpan> const& spans, TextLayoutSettings const& settings);

    // Draws the first lineLimit lines (all when negative) into an RGBA buffer of the layout's size.
    static void Rasterize(TextLayoutResult const& layout, int lineLimit, int& width, int& height, std::vector<std::uint8_t>& rgba);
};

}
