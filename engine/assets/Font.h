#pragma once

// Engine-internal: the SDL_ttf font behind a face of the font library, for the engine's text code only.

#include <SDL_ttf.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// The bytes of one font file, mapped (or read) once and shared by every size opened from it, so that
// FreeType reads glyphs from memory instead of seeking in the file for each one.
class FontFile {
public:
    static std::shared_ptr<FontFile const> Open(std::string const& path);
    ~FontFile();

    FontFile(FontFile const&) = delete;
    FontFile& operator=(FontFile const&) = delete;

    void const* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }

private:
    FontFile() = default;

    void const* m_Data { nullptr };
    std::size_t m_Size { 0 };
    bool m_Mapped { false };
    std::unique_ptr<unsigned char[]> m_Read;
};

// One open face: a font file at one pixel size. Widths of texts are kept per style, since a screen measures
// the same words again at each wrap attempt and each time it is laid out.
class Font {
public:
    Font(TTF_Font* ttf, std::shared_ptr<FontFile const> file);
    ~Font();

    Font(Font const&) = delete;
    Font& operator=(Font const&) = delete;

    TTF_Font* Ttf() const { return m_Ttf; }
    int Ascent() const { return m_Ascent; }
    int Descent() const { return m_Descent; }
    int LineSkip() const { return m_LineSkip; }
    bool HasGlyph(char32_t cp) const;

    // The advance of a run in this style (an italic run advances as far as an upright one).
    float Width(int style, std::string_view text);
    // Sets the style SDL_ttf draws with.
    void UseStyle(int style);

    // Widths kept before the cache starts over: far more than a screen's distinct words.
    static constexpr std::size_t kKEPT_WIDTHS = 8192;

private:
    TTF_Font* m_Ttf;
    std::shared_ptr<FontFile const> m_File;
    int m_Ascent { 0 };
    int m_Descent { 0 };
    int m_LineSkip { 0 };
    int m_Style { 0 };
    std::string m_Key;
    std::unordered_map<std::string, float> m_Widths;
};

}
