/*
 * Turns styled text into positioned lines and then into pixels. Layout decodes the spans into
 * tokens of one face and style, groups those into words, and places the words on lines as pieces,
 * merging neighbours that look alike. A last pass trims line ends, finds heights and baselines,
 * and shifts pieces for alignment once the widest line is known. Rasterize then draws those pieces
 * with SDL_ttf and blends them into one RGBA buffer, so the fonts the pieces point to must still
 * be alive.
 */
#include "engine/ui/TextLayout.h"

#include "engine/assets/Font.h"
#include "engine/assets/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

namespace {

// Limits both sides of the buffer; pixels that fall beyond it are clipped while drawing.
constexpr int kMAX_TEXTURE_SIDE = 8192;

// Reads one code point at i, which must be below the text's size, and moves i past it. A bad lead
// byte, a sequence cut off by the end or a wrong continuation byte yields U+FFFD and moves i by
// one byte, so callers' loops always advance. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string const& text, std::size_t& i)
{
    auto const byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char const lead = byte(i);
    int length = 1;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        cp = lead & 0x07u;
    } else if (lead >= 0xE0) {
        // Leads from 0xF8 up also land here; length 1 sends them to the replacement character
        // below.
        length = lead < 0xF0 ? 3 : 1;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    }
    if (length == 1 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return lead < 0x80 ? lead : U'\uFFFD';
    }
    for (int k = 1; k < length; ++k) {
        unsigned char const next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// Han, kana and full-width forms may break between any two characters; Hangul breaks at spaces.
bool BreaksAnywhere(char32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF)
        || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

struct Token {
    std::string text;
    FontFace face;
    int style { 0 };
    Color color;
    // Width of the text measured alone, filled in after all tokens exist. It stays 0 when there is
    // no font.
    float width { 0 };
    bool space { false };
    // Whether a line may start at this token. When one glyph inside a word comes from a fallback
    // font, the word is split into several tokens with false here, which keeps them together when
    // wrapping.
    bool breakBefore { false };
    bool forcedBreak { false };
};

// Tokens between break opportunities, or a forced break.
struct Word {
    std::span<Token const> tokens;
    float width { 0 };
    bool space { false };
    bool forcedBreak { false };
};

// A slanted run advances as far as an upright one; only its pixels lean over into what follows.
float Measure(Font* font, int style, std::string const& text) { return font ? font->Width(style, text) : 0.f; }

// Picks the font for one character: the primary when it has the glyph, else the first fallback
// language whose font does, else the primary again. Spaces stay with the primary so that they do
// not switch fonts between words.
FontFace FaceFor(char32_t cp, FontFace const& primary, std::string const& language, int pixelSize, TextStyle const& style)
{
    if (!primary.font || IsSpace(cp) || primary.font->HasGlyph(cp))
        return primary;
    FontLibrary& fonts = FontLibrary::Current();
    for (auto const& fallback : fonts.FallbackLanguages()) {
        if (fallback == language)
            continue;
        FontFace face = fonts.Face(fallback, pixelSize, style.bold, style.italic);
        if (face.font && face.font->HasGlyph(cp))
            return face;
    }
    return primary;
}

// The widest paragraph laid out on one line: what placing every token in turn gives, the runs of one face,
// style and colour measured whole and the spaces and tabs that end each line left out.
float UnwrappedWidth(std::vector<Word> const& words)
{
    float widest = 0;
    float lineWidth = 0; // of the runs before the current one
    Token const* run = nullptr;
    std::string runText;
    // The spaces ending the line so far start in `trailingRun` at `trailingStart`, after `beforeTrailing`
    // of width; when that run has ended, what of it comes before them is kept in `trailingText`.
    bool trailing = false;
    Token const* trailingRun = nullptr;
    std::size_t trailingStart = 0;
    float beforeTrailing = 0;
    std::string trailingText;
    auto const endRun = [&] {
        if (!run)
            return;
        // runText is about to be reused for another run, so the part before the trailing spaces is
        // saved for endLine.
        if (trailing && trailingRun == run)
            trailingText.assign(runText, 0, trailingStart);
        lineWidth += Measure(run->face.font, run->style, runText);
        run = nullptr;
    };
    // The visible end of a line lies in one of three places: at the end of the text, inside the
    // run still open, or in an earlier run followed only by spaces of another look. The last case
    // needs the saved trailingText.
    auto const endLine = [&] {
        float width = 0;
        if (!trailing) {
            endRun();
            width = lineWidth;
        } else if (trailingRun == run) {
            runText.resize(trailingStart);
            width = beforeTrailing + Measure(run->face.font, run->style, runText);
        } else {
            width = beforeTrailing + Measure(trailingRun->face.font, trailingRun->style, trailingText);
        }
        widest = std::max(widest, width);
        lineWidth = 0;
        run = nullptr;
        trailing = false;
    };
    for (auto const& word : words) {
        if (word.forcedBreak) {
            endLine();
            continue;
        }
        for (Token const& token : word.tokens) {
            // Runs split on the same font, style and colour test that place() uses in Layout, so
            // both measure the same strings and arrive at the same widths.
            if (!(run && run->face.font == token.face.font && run->style == token.style && run->color == token.color)) {
                endRun();
                run = &token;
                runText.clear();
            }
            std::size_t const start = runText.size();
            runText += token.text;
            // The search covers the whole run, so a match before `start` belongs to earlier tokens
            // and the new one is all spaces. Only a visible character in the new token cancels the
            // trailing state.
            std::size_t const last = runText.find_last_not_of(" \t");
            if (last != std::string::npos && last >= start)
                trailing = false;
            std::size_t const visibleEnd = last == std::string::npos ? 0 : last + 1;
            // Only the first trailing space sets the mark; later ones, even in other runs, leave
            // it alone. For "ab" followed by two spaces in the same run, trailingStart is 2.
            if (!trailing && visibleEnd < runText.size()) {
                trailing = true;
                trailingRun = run;
                trailingStart = visibleEnd;
                beforeTrailing = lineWidth;
            }
        }
    }
    endLine();
    return widest;
}

}

TextLayoutResult TextLayout::Layout(std::vector<TextSpan> const& spans, TextLayoutSettings const& settings)
{
    TextLayoutResult result;
    FontLibrary& fonts = FontLibrary::Current();
    // Rounded to whole pixels and kept at 1 or more, so a tiny label never asks for a font of size
    // 0.
    int const basePixels = std::max(1, static_cast<int>(std::lround(settings.pixelSize)));
    FontFace const baseFace = fonts.Face(settings.language, basePixels, false, false);
    if (baseFace.font) {
        result.ascender = static_cast<float>(baseFace.font->Ascent());
        result.descender = static_cast<float>(baseFace.font->Descent());
        result.lineHeight = static_cast<float>(baseFace.font->LineSkip());
    }

    // Tokens: runs of one face and style between break opportunities, and forced breaks.
    std::vector<Token> tokens;
    for (auto const& span : spans) {
        if (span.lineBreak) {
            tokens.emplace_back().forcedBreak = true;
            continue;
        }
        // An explicit size is in label units and needs scaling, while the label's own is already
        // in pixels. Size 20 at a pixelScale of 1.5 and a sizeScale of 0.5 gives 15 pixels.
        float size = span.style.size ? *span.style.size * settings.pixelScale : settings.pixelSize;
        if (span.style.sizeScale)
            size *= *span.style.sizeScale;
        int const pixels = std::max(1, static_cast<int>(std::lround(size)));
        FontFace const primary = fonts.Face(settings.language, pixels, span.style.bold, span.style.italic);
        Color color = span.style.color.value_or(settings.color);
        // Only a colour set on the span keeps its alpha; the label's colour is laid down opaque.
        if (!span.style.color)
            color.a = 1;
        int const decoration = (span.style.underline ? TTF_STYLE_UNDERLINE : 0) | (span.style.strike ? TTF_STYLE_STRIKETHROUGH : 0);

        bool previousBreaksAnywhere = false;
        std::size_t i = 0;
        while (i < span.text.size()) {
            std::size_t const start = i;
            char32_t const cp = DecodeUtf8(span.text, i);
            bool const space = IsSpace(cp);
            bool const anywhere = BreaksAnywhere(cp);
            FontFace const face = FaceFor(cp, primary, settings.language, pixels, span.style);
            Token* last = tokens.empty() || tokens.back().forcedBreak ? nullptr : &tokens.back();
            // A token grows only within its own span, since `start > 0` fails on a span's first
            // character. Characters that break anywhere each get a token of their own, and so does
            // whatever follows them.
            bool const sameRun = last && last->face.font == face.font && last->style == (face.syntheticStyle | decoration)
                && last->color == color && last->space == space && !anywhere && !previousBreaksAnywhere && start > 0;
            if (sameRun) {
                last->text.append(span.text, start, i - start);
            } else {
                Token token;
                token.text.assign(span.text, start, i - start);
                token.face = face;
                token.style = face.syntheticStyle | decoration;
                token.color = color;
                token.space = space;
                // Inside one word a change of face or style is no place to break.
                token.breakBefore = space || anywhere || previousBreaksAnywhere || (last && last->space) || start == 0;
                tokens.emplace_back(std::move(token));
            }
            previousBreaksAnywhere = anywhere;
        }
    }
    for (auto& token : tokens)
        if (!token.forcedBreak && token.face.font)
            token.width = settings.estimateRuns ? token.face.font->EstimatedWidth(token.style, token.text)
                                                : token.face.font->Width(token.style, token.text);

    // Words are the units of wrapping.
    // A word is a view of its tokens, which stay put from here on.
    std::vector<Word> words;
    words.reserve(tokens.size());
    for (Token const& token : tokens) {
        if (token.forcedBreak) {
            words.push_back({ {}, 0, false, true });
            continue;
        }
        // The view starts empty at this token and is lengthened by one below. That works because
        // tokens are visited in order and lie next to each other in the vector.
        if (words.empty() || token.breakBefore || words.back().forcedBreak || words.back().space != token.space)
            words.push_back({ std::span<Token const>(&token, 0), 0, token.space, false });
        Word& word = words.back();
        word.width += token.width;
        word.tokens = std::span<Token const>(word.tokens.data(), word.tokens.size() + 1);
    }

    // There is at least one line, so empty text still has the height of one line of the label's
    // font.
    result.lines.emplace_back();
    float lineWidth = 0;
    // Tells whether the current line began by wrapping. Spaces at its start are then dropped,
    // while after a forced break they are kept as an indent.
    bool softWrapped = false;
    // Whether the line broke anywhere but at a forced break: without, the layout is the unwrapped one.
    bool wrapped = false;
    // A run appended to the line's last piece is measured whole only when its width is needed: at the
    // next wrap decision, the next piece or the line's end. Measured at each append, a long line would be
    // measured once per token, each time longer.
    bool unsettled = false;
    // Call this before reading lineWidth: while a run is unsettled, lineWidth lacks the text
    // appended to it.
    auto settle = [&] {
        if (!unsettled)
            return;
        unsettled = false;
        auto& last = result.lines.back().pieces.back();
        last.width = Measure(last.font, last.style, last.text);
        lineWidth = last.x + last.width;
    };
    // Settling has to come first, because it works on the last line and a new one is about to take
    // that place.
    auto newLine = [&](bool soft) {
        settle();
        result.lines.emplace_back();
        lineWidth = 0;
        softWrapped = soft;
        wrapped = wrapped || soft;
    };
    bool const estimate = settings.estimateRuns;
    // Appends a token to the current line, joining it to the last piece when font, style and
    // colour match. Joined text is measured as one string, so kerning across the seam is counted.
    auto place = [&](Token const& token) {
        auto& line = result.lines.back();
        if (!line.pieces.empty()) {
            auto& previous = line.pieces.back();
            if (previous.font == token.face.font && previous.style == token.style && previous.color == token.color) {
                // An estimate keeps no text: it is never drawn.
                if (estimate) {
                    previous.width += token.width;
                    lineWidth += token.width;
                } else {
                    previous.text += token.text;
                    unsettled = true;
                }
                return;
            }
        }
        settle();
        if (estimate) {
            line.pieces.push_back({ {}, token.face.font, token.style, token.color, lineWidth, token.width });
        } else {
            line.pieces.push_back({ token.text, token.face.font, token.style, token.color, lineWidth, Measure(token.face.font, token.style, token.text) });
        }
        lineWidth += line.pieces.back().width;
    };
    bool const wraps = settings.wrapWidth > 0;
    for (auto& word : words) {
        if (word.forcedBreak) {
            newLine(false);
            continue;
        }
        bool const lineEmpty = result.lines.back().pieces.empty();
        // Spaces never cause a wrap: they may run past the wrap width, and the final pass trims
        // them from the line's end.
        if (word.space) {
            if (!(lineEmpty && softWrapped))
                for (auto const& token : word.tokens)
                    place(token);
            continue;
        }
        // With a wrap width of 100, a line at 70 and a word of 35, the sum of 105 moves the word
        // down. An empty line is exempt, since a fresh one would give no more room.
        if (wraps && !lineEmpty) {
            settle();
            if (lineWidth + word.width > settings.wrapWidth)
                newLine(true);
        }
        if (wraps && word.width > settings.wrapWidth) {
            // Longer than a whole line: broken between characters.
            wrapped = true;
            for (auto const& token : word.tokens) {
                std::size_t i = 0;
                // Decoding serves only to advance i, so a cut falls between characters and not
                // inside a multi-byte one.
                while (i < token.text.size()) {
                    std::size_t const start = i;
                    DecodeUtf8(token.text, i);
                    Token piece = token;
                    piece.text = token.text.substr(start, i - start);
                    float const w = Measure(piece.face.font, piece.style, piece.text);
                    piece.width = w;
                    settle();
                    // A character goes on an empty line even if it is wider than the wrap width,
                    // so the loop cannot add empty lines forever. With a width of 100 and
                    // characters of 30, three fit and the fourth, reaching 120, starts a new line.
                    if (!result.lines.back().pieces.empty() && lineWidth + w > settings.wrapWidth)
                        newLine(true);
                    place(piece);
                }
            }
            continue;
        }
        for (auto const& token : word.tokens)
            place(token);
    }
    settle();

    float top = 0;
    for (auto& line : result.lines) {
        // Trailing spaces neither count for alignment nor widen the label (an estimate keeps them).
        while (!estimate && !line.pieces.empty()) {
            auto& last = line.pieces.back();
            std::size_t const end = last.text.find_last_not_of(" \t");
            // A piece of nothing but spaces goes away entirely, and the piece before it is checked
            // next, because trailing spaces may span several colours or fonts.
            if (end == std::string::npos) {
                line.pieces.pop_back();
                continue;
            }
            if (end + 1 < last.text.size()) {
                last.text.resize(end + 1);
                last.width = Measure(last.font, last.style, last.text);
            }
            break;
        }
        // Pieces run left to right, so the last one's right edge is the line's width.
        line.width = line.pieces.empty() ? 0 : line.pieces.back().x + line.pieces.back().width;
        float ascent = 0;
        float skip = 0;
        for (auto const& piece : line.pieces) {
            if (!piece.font)
                continue;
            // The tallest ascent sets the baseline that all pieces of the line share, whatever
            // their sizes.
            ascent = std::max(ascent, static_cast<float>(piece.font->Ascent()));
            skip = std::max(skip, static_cast<float>(piece.font->LineSkip()));
        }
        // A blank line has no pieces to take metrics from and uses the label's own font.
        if (line.pieces.empty()) {
            ascent = result.ascender;
            skip = result.lineHeight;
        }
        line.ascent = ascent;
        // Spacing scales the height but not the ascent, so any extra room opens below the
        // baseline.
        line.height = skip * settings.lineSpacing;
        line.top = top;
        top += line.height;
        result.width = std::max(result.width, line.width);
    }
    result.height = top;
    result.wrapped = wrapped;
    // Never wrapped, the lines are the unwrapped ones.
    if (settings.measureUnwrapped)
        result.unwrappedWidth = wrapped ? UnwrappedWidth(words) : result.width;
    for (auto& line : result.lines) {
        // Lines align within the widest line, not the wrap width, which is why this waits until
        // all widths are known. With a widest line of 200, one of 120 shifts by 40 when centred
        // and 80 when set right.
        float const offset = settings.horizontalAlignment == 1 ? (result.width - line.width) * 0.5f
            : settings.horizontalAlignment == 2                ? result.width - line.width
                                                               : 0.f;
        for (auto& piece : line.pieces)
            piece.x += offset;
    }
    return result;
}

// Sets width and height to the buffer's size, at least 1 by 1, and replaces the contents of rgba.
// Pieces without text are skipped, so a layout made with estimateRuns leaves the buffer
// transparent.
void TextLayout::Rasterize(TextLayoutResult const& layout, int lineLimit, int& width, int& height, std::vector<std::uint8_t>& rgba)
{
    std::size_t const lines = lineLimit < 0 ? layout.lines.size() : std::min(layout.lines.size(), static_cast<std::size_t>(lineLimit));
    float usedHeight = 0;
    for (std::size_t l = 0; l < lines; ++l)
        usedHeight = layout.lines[l].top + layout.lines[l].height;
    width = std::clamp(static_cast<int>(std::ceil(layout.width)) + kITALIC_MARGIN, 1, kMAX_TEXTURE_SIDE);
    height = std::clamp(static_cast<int>(std::ceil(usedHeight)), 1, kMAX_TEXTURE_SIDE);
    // Zeroed pixels are fully transparent, which the `dst[3] == 0` test below relies on for the
    // first glyph to reach a pixel.
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);

    for (std::size_t l = 0; l < lines; ++l) {
        auto const& line = layout.lines[l];
        for (auto const& piece : line.pieces) {
            if (!piece.font || piece.text.empty())
                continue;
            TTF_Font* ttf = piece.font->Bind(piece.style);
            if (!ttf)
                continue;
            auto const byte = [](float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); };
            // Glyphs are rendered opaque so that their alpha holds coverage alone; the piece's own
            // alpha is multiplied in per pixel.
            SDL_Color const color { byte(piece.color.r), byte(piece.color.g), byte(piece.color.b), 255 };
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(ttf, piece.text.c_str(), color);
            if (!glyphs)
                continue;
            // SDL_ttf's blended pixels are read in place in either byte order; anything else is converted.
            Uint32 const format = glyphs->format->format;
            bool const inPlace = format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32;
            SDL_Surface* surface = inPlace ? glyphs : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
            // The original is released even when conversion failed, so neither path leaks it.
            if (surface != glyphs)
                SDL_FreeSurface(glyphs);
            if (!surface)
                continue;
            // A converted surface is RGBA and its source format was not BGRA, so testing the
            // source format gives the right order in both cases.
            int const red = format == SDL_PIXELFORMAT_BGRA32 ? 2 : 0;
            int const blue = 2 - red;
            int const originX = static_cast<int>(std::lround(piece.x));
            // Lowers a smaller font so that baselines meet: with a line top of 40, a line ascent
            // of 30 and a piece ascent of 20, it starts at 50.
            int const originY = static_cast<int>(std::lround(line.top + line.ascent - static_cast<float>(piece.font->Ascent())));
            float const pieceAlpha = piece.color.a;
            SDL_LockSurface(surface);
            for (int y = 0; y < surface->h; ++y) {
                int const ty = originY + y;
                if (ty < 0 || ty >= height)
                    continue;
                // Rows are stepped by pitch, since SDL may pad them beyond four bytes per pixel.
                auto const* row = static_cast<std::uint8_t const*>(surface->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
                for (int x = 0; x < surface->w; ++x) {
                    int const tx = originX + x;
                    if (tx < 0 || tx >= width)
                        continue;
                    std::uint8_t const* src = row + static_cast<std::size_t>(x) * 4;
                    float const sa = static_cast<float>(src[3]) / 255.f * pieceAlpha;
                    if (sa <= 0)
                        continue;
                    std::uint8_t* dst = rgba.data() + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)) * 4;
                    std::uint8_t const channels[3] = { src[red], src[1], src[blue] };
                    if (dst[3] == 0) {
                        // Over nothing the colour stays the glyph's own: the blend below gives the same bytes.
                        dst[0] = channels[0];
                        dst[1] = channels[1];
                        dst[2] = channels[2];
                        dst[3] = static_cast<std::uint8_t>(std::lround(sa * 255));
                        continue;
                    }
                    float const da = static_cast<float>(dst[3]) / 255.f;
                    // Reached where glyphs overlap, as when slanted text leans into the next
                    // piece. It cannot be 0 because sa is above 0. With sa and da both 0.5 it is
                    // 0.75, and a channel of 255 over 0 becomes 170.
                    float const oa = sa + da * (1 - sa);
                    // Straight (not premultiplied) alpha over: the renderer blends these pixels once more.
                    for (int c = 0; c < 3; ++c)
                        dst[c] = static_cast<std::uint8_t>(std::lround((static_cast<float>(channels[c]) * sa + static_cast<float>(dst[c]) * da * (1 - sa)) / oa));
                    dst[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
                }
            }
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
        }
    }
}

}
