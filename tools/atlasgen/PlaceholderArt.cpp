/*
 * Turns a JSON description of a sprite into a drawn picture. Draw checks the size, creates the
 * canvas and picks a painter by the kind string; the painters then layer PixelCanvas shapes and
 * text from back to front. Colours are looked up in the palette by key, and a character's colour
 * and name by its numeric code. Portrait and Card paint on a scratch canvas first and cut it to
 * shape through a mask. Scenes vary by a hash of their seed, not by random numbers, so the same
 * input gives the same picture again.
 */
#include "tools/atlasgen/PlaceholderArt.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A stable number from a name, so every thumbnail gets its own but always the same sky.
std::uint32_t Hash(std::string const& text)
{
    // This is 32-bit FNV-1a; the multiplication is meant to wrap. Reading unsigned characters
    // keeps the result the same whether plain char is signed or not.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

// Eight bits of the hash, starting at shift, as 0..1. Shifts 0, 8 and 16 read separate bytes, so
// one hash gives several independent choices.
float Unit(std::uint32_t h, int shift) { return static_cast<float>((h >> shift) & 0xFF) / 255.0f; }

std::string Title(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The word after "ach_" and before "_on"/"_off": what an achievement badge shows.
std::string BadgeWord(std::string const& name)
{
    std::string word = name;
    if (word.starts_with("ach_"))
        word = word.substr(4);
    // For "ach_first_win_off" this leaves "first_win".
    for (char const* suffix : { "_on", "_off" })
        if (word.ends_with(suffix))
            word = word.substr(0, word.size() - std::string(suffix).size());
    return word;
}

// Every code point of a UTF-8 text.
std::vector<std::uint32_t> CodePoints(std::string const& text)
{
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto const c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: 110xxxxx starts two bytes, 1110xxxx
        // three, and the rest from 0x80 up count as four. The text is not validated, but the inner
        // loop stops at its end when a sequence is cut short.
        int const length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}

PlaceholderArt::PlaceholderArt(nlohmann::json const& palette, std::map<int, std::string> characterNames, Fonts fonts)
    : m_Palette(palette)
    , m_Names(std::move(characterNames))
    , m_Fonts(fonts)
{
}

// A missing key gives mid grey; a string that is present but malformed ends up as FromHex's opaque
// black.
Colour PlaceholderArt::Palette(char const* key) const
{
    return Colour::FromHex(m_Palette.value(key, std::string("#808080")));
}

// The "chars" object is keyed by the code written as decimal text, such as "12". Without an entry
// the character gets the "mist" colour.
Colour PlaceholderArt::CharacterColour(int code) const
{
    auto const chars = m_Palette.find("chars");
    if (chars != m_Palette.end() && chars->contains(std::to_string(code)))
        return Colour::FromHex((*chars)[std::to_string(code)].get<std::string>());
    return Palette("mist");
}

// A code without a name is shown as its number, so Initial then gives the first digit.
std::string PlaceholderArt::Name(int code) const
{
    auto it = m_Names.find(code);
    return it == m_Names.end() ? std::to_string(code) : it->second;
}

std::string PlaceholderArt::Initial(int code) const
{
    auto const points = CodePoints(Name(code));
    if (points.empty())
        return "?";
    // The initial is the first letter; keep its bytes whole.
    std::string const name = Name(code);
    // The code point's size gives back its number of UTF-8 bytes: below 0x80 one, below 0x800 two,
    // below 0x10000 three, otherwise four. Taking a single byte would split an accented letter.
    std::size_t const length = points[0] < 0x80 ? 1 : points[0] < 0x800 ? 2 : points[0] < 0x10000 ? 3 : 4;
    return name.substr(0, length);
}

// A single missing glyph moves the whole text to the symbol font, so one text is never drawn in
// two fonts. Empty text keeps the preferred font.
_TTF_Font* PlaceholderArt::FontFor(std::string const& text, _TTF_Font* preferred) const
{
    for (std::uint32_t cp : CodePoints(text))
        if (!TTF_GlyphIsProvided32(preferred, cp))
            return m_Fonts.symbol;
    return preferred;
}

// The picture is painted on back, its outline on mask, and the two are joined pixel by pixel. The
// shoulders reach past the picture's bottom edge, and the mask trims whatever crosses the rounded
// outline.
void PlaceholderArt::Portrait(PixelCanvas& canvas, int code, bool round) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    Colour const tint = CharacterColour(code);
    PixelCanvas back(canvas.Width(), canvas.Height());
    back.VerticalGradient(tint.Lighter(0.35f), tint.Darker(0.25f));
    PixelCanvas mask(canvas.Width(), canvas.Height());
    if (round)
        mask.Circle(w * 0.5f, h * 0.5f, std::min(w, h) * 0.5f - 1, { 1, 1, 1, 1 });
    else
        mask.RoundedRect(0, 0, w, h, std::min(w, h) * 0.16f, { 1, 1, 1, 1 });
    // The silhouette: a head and shoulders in the tint's shadow.
    Colour const shadow = tint.Darker(0.55f).WithAlpha(0.85f);
    back.Circle(w * 0.5f, h * 0.42f, std::min(w, h) * 0.19f, shadow);
    back.Ellipse(w * 0.5f, h * 1.02f, w * 0.38f, h * 0.36f, shadow);
    back.Text(FontFor(Initial(code), m_Fonts.label), Initial(code), w * 0.5f, h * 0.42f, Palette("paper").WithAlpha(0.9f));
    // Mask the square picture into its outline.
    auto const& from = back.Pixels();
    auto const& shape = mask.Pixels();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            std::size_t const i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) + static_cast<std::size_t>(x)) * 4;
            // The mask's alpha serves as coverage, so the cut edge is anti-aliased and what lies
            // outside it leaves the canvas as it was.
            canvas.Blend(x, y, { from[i] / 255.0f, from[i + 1] / 255.0f, from[i + 2] / 255.0f, 1 }, shape[i + 3] / 255.0f);
        }
    if (round)
        canvas.Ring(w * 0.5f, h * 0.5f, std::min(w, h) * 0.5f - 1, std::max(2.0f, w * 0.03f), Palette("paper"));
    else
        canvas.RoundedRectOutline(0, 0, w, h, std::min(w, h) * 0.16f, std::max(2.0f, w * 0.025f), Palette("paper").WithAlpha(0.8f));
}

// Works like Portrait, with the full name on a dark strip at the bottom. The frame is drawn after
// the mask, so it stays crisp and is not greyed on a locked card.
void PlaceholderArt::Card(PixelCanvas& canvas, int code, bool locked) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    Colour const tint = CharacterColour(code);
    float const radius = std::min(w, h) * 0.06f;
    PixelCanvas art(canvas.Width(), canvas.Height());
    art.VerticalGradient(tint.Lighter(0.4f), tint.Darker(0.35f));
    Colour const shadow = tint.Darker(0.6f).WithAlpha(0.8f);
    art.Circle(w * 0.5f, h * 0.36f, w * 0.2f, shadow);
    art.Ellipse(w * 0.5f, h * 0.86f, w * 0.42f, h * 0.3f, shadow);
    art.Band(h * 0.8f, h, Palette("ink").WithAlpha(0.75f));
    art.Text(FontFor(Name(code), m_Fonts.label), Name(code), w * 0.5f, h * 0.9f, Palette("paper"));
    if (locked) {
        // Greying comes after the name and figure but before the question mark, so the mark keeps
        // its palette colour; it sits at the height of the head.
        art.Desaturate(1);
        art.RoundedRect(0, 0, w, h, 0, Palette("ink").WithAlpha(0.45f));
        art.Text(m_Fonts.label, "?", w * 0.5f, h * 0.36f, Palette("paper"));
    }
    PixelCanvas mask(canvas.Width(), canvas.Height());
    mask.RoundedRect(0, 0, w, h, radius, { 1, 1, 1, 1 });
    auto const& from = art.Pixels();
    auto const& shape = mask.Pixels();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            std::size_t const i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) + static_cast<std::size_t>(x)) * 4;
            canvas.Blend(x, y, { from[i] / 255.0f, from[i + 1] / 255.0f, from[i + 2] / 255.0f, 1 }, shape[i + 3] / 255.0f);
        }
    canvas.RoundedRectOutline(0, 0, w, h, radius, 3, (locked ? Palette("mist") : Palette("lantern")).WithAlpha(0.9f));
}

// The seed decides the sun's position, the number of houses and their heights, and the accent
// colour when code is not positive. The title is optional and gets a dark strip behind it.
void PlaceholderArt::Scene(PixelCanvas& canvas, std::string const& seed, std::string const& title, int code) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    std::uint32_t const hash = Hash(seed);
    // Dusk over the harbour: the sky leans towards the character's colour or a colour of the seed.
    Colour const accent = code > 0 ? CharacterColour(code) : Palette("rose").Mix(Palette("lantern"), Unit(hash, 0));
    canvas.VerticalGradient(Palette("dusk").Mix(accent, 0.25f).Darker(0.2f), accent.Mix(Palette("paper"), 0.35f));
    // The sun's centre stays between 20% and 80% of the width.
    float const sunX = w * (0.2f + 0.6f * Unit(hash, 8));
    canvas.Circle(sunX, h * 0.38f, h * 0.12f, Palette("lantern").Lighter(0.3f).WithAlpha(0.9f));
    // Rooftops of the city, then the sea.
    Colour const skyline = Palette("ink").Mix(Palette("dusk"), 0.35f);
    // Gives 7 to 13 houses, the 13 only when the hash byte is 255; a byte of 128 gives 7 + 3 = 10.
    int const houses = 7 + static_cast<int>(Unit(hash, 16) * 6);
    for (int i = 0; i < houses; ++i) {
        float const bw = w / static_cast<float>(houses);
        // Hashing the seed together with the index gives neighbouring houses different heights,
        // from 12% to 30% of the picture.
        float const bh = h * (0.12f + 0.18f * Unit(Hash(seed + std::to_string(i)), 4));
        canvas.RoundedRect(bw * static_cast<float>(i), h * 0.66f - bh, bw * 0.92f, bh + 2, 2, skyline);
        if (i % 3 == 1)
            canvas.RoundedRect(bw * (static_cast<float>(i) + 0.35f), h * 0.66f - bh + bh * 0.3f, bw * 0.18f, bh * 0.14f, 1, Palette("lantern").WithAlpha(0.85f));
    }
    // The sea is painted after the houses, which reach two pixels below the horizon, so no gap
    // shows between them.
    canvas.Band(h * 0.66f, h, Palette("harbor").Darker(0.35f));
    for (int i = 0; i < 4; ++i)
        canvas.Band(h * (0.72f + 0.07f * static_cast<float>(i)), h * (0.72f + 0.07f * static_cast<float>(i)) + 2, Palette("paper").WithAlpha(0.12f));
    if (!title.empty()) {
        canvas.Band(h * 0.8f, h, Palette("ink").WithAlpha(0.6f));
        // The font follows the picture's height, so a title on a small thumbnail uses the small
        // one.
        _TTF_Font* font = h >= 300 ? m_Fonts.title : h >= 120 ? m_Fonts.label : m_Fonts.small;
        canvas.Text(FontFor(title, font), title, w * 0.5f, h * 0.9f, Palette("paper"));
    }
}

// A positive code shows the character's colour and initial and ignores label; otherwise label is
// drawn on "dusk", and an empty label leaves the disc blank.
void PlaceholderArt::Icon(PixelCanvas& canvas, int code, std::string const& label) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    float const r = std::min(w, h) * 0.5f - 2;
    Colour const fill = code > 0 ? CharacterColour(code) : Palette("dusk");
    canvas.Circle(w * 0.5f, h * 0.5f, r, fill);
    canvas.Ring(w * 0.5f, h * 0.5f, r, std::max(2.0f, r * 0.08f), Palette("lantern"));
    std::string const text = code > 0 ? Initial(code) : label;
    canvas.Text(FontFor(text, m_Fonts.label), text, w * 0.5f, h * 0.5f, Palette("paper"));
}

// With a label, the medal shows that label, and "2" and "3" change the metal. Without one, the
// badge shows the capital first letter of the name's word with the word below it:
// "ach_first_win_off" gives "F" over "first win".
void PlaceholderArt::Badge(PixelCanvas& canvas, std::string const& name, std::string const& label, bool earned) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    float const r = std::min(w, h) * 0.5f - 2;
    // Rank medals: gold, silver, bronze.
    Colour metal = Palette("lantern");
    if (label == "2")
        metal = Palette("mist");
    else if (label == "3")
        metal = Colour::FromHex("#B07A4F");
    canvas.Circle(w * 0.5f, h * 0.5f, r, metal.Darker(0.25f));
    canvas.Circle(w * 0.5f, h * 0.5f, r * 0.8f, metal);
    canvas.Ring(w * 0.5f, h * 0.5f, r * 0.8f, 2, Palette("paper").WithAlpha(0.7f));
    std::string text = label;
    if (text.empty()) {
        std::string const word = BadgeWord(name);
        text = word.empty() ? "?" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
        canvas.Text(m_Fonts.small, Title(word), w * 0.5f, h * 0.74f, Palette("ink"));
        canvas.Text(m_Fonts.label, text, w * 0.5f, h * 0.42f, Palette("ink"));
    } else {
        canvas.Text(m_Fonts.label, text, w * 0.5f, h * 0.5f, Palette("ink"));
    }
    if (!earned) {
        // Greying must follow the drawing, as it changes only pixels already there; the dark disc
        // then dims the medal.
        canvas.Desaturate(1);
        canvas.Circle(w * 0.5f, h * 0.5f, r, Palette("ink").WithAlpha(0.35f));
    }
}

void PlaceholderArt::Logo(PixelCanvas& canvas, std::string const& label) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    // A lantern over the word.
    canvas.Circle(w * 0.5f, h * 0.24f, h * 0.12f, Palette("lantern").WithAlpha(0.35f));
    canvas.Circle(w * 0.5f, h * 0.24f, h * 0.07f, Palette("lantern"));
    _TTF_Font* font = FontFor(label, h >= 200 ? m_Fonts.title : m_Fonts.label);
    // The shadow goes first, two pixels right and three down, so the real text covers most of it.
    canvas.Text(font, label, w * 0.5f + 2, h * 0.62f + 3, Palette("ink").WithAlpha(0.6f));
    canvas.Text(font, label, w * 0.5f, h * 0.62f, Palette("paper"));
    canvas.RoundedRect(w * 0.3f, h * 0.86f, w * 0.4f, 3, 1.5f, Palette("lantern"));
}

// Returns the border widths for the drawn frame. The outer corners curve over 24 pixels, and the
// inner line, inset by 8 with radius 16, also straightens at 24, so a border of 32 holds both
// curves with 8 pixels to spare.
std::array<int, 4> PlaceholderArt::Frame(PixelCanvas& canvas, std::string const& label) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    float const radius = 24;
    canvas.RoundedRect(0, 0, w, h, radius, Palette("ink").WithAlpha(0.92f));
    canvas.RoundedRectOutline(0, 0, w, h, radius, 4, Palette("lantern"));
    canvas.RoundedRectOutline(8, 8, w - 16, h - 16, radius - 8, 1.5f, Palette("paper").WithAlpha(0.35f));
    if (!label.empty())
        canvas.Text(m_Fonts.small, label, 26, 26, Palette("lantern"));
    int const border = static_cast<int>(radius) + 8;
    return { border, border, border, border };
}

// The ends are half circles, so the first and third border values cover the radius plus two
// pixels: a height of 96 gives 50, 0, 50, 0.
std::array<int, 4> PlaceholderArt::Button(PixelCanvas& canvas, bool primary) const
{
    float const w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    float const radius = h * 0.5f;
    if (primary) {
        // The darker shape reaches four pixels lower than the bright one drawn over it, which
        // leaves a lip along the bottom edge.
        canvas.RoundedRect(0, 2, w, h - 2, radius, Palette("lantern").Darker(0.3f));
        canvas.RoundedRect(0, 0, w, h - 4, radius, Palette("lantern"));
    } else {
        canvas.RoundedRect(0, 0, w, h, radius, Palette("dusk").WithAlpha(0.9f));
        canvas.RoundedRectOutline(0, 0, w, h, radius, 3, Palette("paper").WithAlpha(0.85f));
    }
    int const side = static_cast<int>(radius) + 2;
    return { side, 0, side, 0 };
}

// Returns false with a message in error for a bad size or an unknown kind. A bad size leaves out
// untouched, but an unknown kind is found only after its canvas was replaced. The border is
// written for frames and buttons alone; other kinds leave the caller's value.
bool PlaceholderArt::Draw(nlohmann::json const& sprite, Drawn& out, std::string& error) const
{
    std::string const name = sprite.value("name", "");
    std::string const kind = sprite.value("kind", "");
    std::string const label = sprite.value("label", "");
    int const code = sprite.value("char", 0);
    auto const size = sprite.value("size", nlohmann::json::array());
    // The type checks come first, so get<int> is not reached for a missing size, a text or a
    // fraction. The upper bound also limits the memory for a canvas.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer()
        || size[0].get<int>() <= 0 || size[1].get<int>() <= 0 || size[0].get<int>() > 2048 || size[1].get<int>() > 2048) {
        error = "sprite '" + name + "' needs a \"size\" of two whole numbers from 1 to 2048";
        return false;
    }
    out.canvas = PixelCanvas(size[0].get<int>(), size[1].get<int>());
    PixelCanvas& c = out.canvas;
    float const w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The name's ending locks a card and fades a tab, while a badge is judged by its kind.
    bool const off = name.ends_with("_off");
    if (kind == "portrait")
        Portrait(c, code, name.find("_chat") != std::string::npos);
    else if (kind == "card")
        Card(c, code, off);
    else if (kind == "tab") {
        Icon(c, code, {});
        if (off)
            c.Desaturate(0.85f);
    } else if (kind == "icon")
        Icon(c, code, label);
    else if (kind == "badge" || kind == "badge_off")
        Badge(c, name, label, kind == "badge");
    else if (kind == "scene" || kind == "thumbnail")
        Scene(c, name, kind == "thumbnail" && label.starts_with("thumb_") ? Title(label.substr(6)) : Title(label), code);
    else if (kind == "card_wide") {
        // The scene is drawn without a title, so the label can stand higher up and without the
        // dark strip.
        Scene(c, name, {}, code);
        c.Text(FontFor(label, m_Fonts.title), label, w * 0.5f, h * 0.42f, Palette("paper"));
        c.RoundedRectOutline(0, 0, w, h, 16, 4, Palette("lantern"));
    } else if (kind == "logo")
        Logo(c, label);
    else if (kind == "frame")
        out.border = Frame(c, label);
    else if (kind == "button" || kind == "button_alt")
        out.border = Button(c, kind == "button");
    else if (kind == "fill") {
        // White, so the image colour tints it.
        c.RoundedRect(0, 0, w, h, 0, { 1, 1, 1, 1 });
    } else if (kind == "dots_v" || kind == "dots_h") {
        float const r = std::min(w, h) * 0.3f;
        // The loop runs for t = 0.25 and 0.75, which gives two dots along the chosen axis.
        for (float t = 0.25f; t < 1; t += 0.5f)
            kind == "dots_v" ? c.Circle(w * 0.5f, h * t, r, { 1, 1, 1, 1 }) : c.Circle(w * t, h * 0.5f, r, { 1, 1, 1, 1 });
    } else if (kind == "dot" || kind == "dot_done") {
        Colour const fill = kind == "dot" ? Palette("lantern") : Palette("harbor");
        c.Circle(w * 0.5f, h * 0.5f, w * 0.46f, fill.WithAlpha(0.35f));
        c.Circle(w * 0.5f, h * 0.5f, w * 0.3f, fill);
        c.Ring(w * 0.5f, h * 0.5f, w * 0.3f, 3, Palette("paper"));
        if (kind == "dot_done")
            c.Text(FontFor("✓", m_Fonts.small), "✓", w * 0.5f, h * 0.5f, Palette("paper"));
    } else {
        error = "sprite '" + name + "' has the unknown kind '" + kind + "'";
        return false;
    }
    return true;
}
