#pragma once

// Engine-internal: the SDL_ttf font behind a face of the font library, for the engine's text code only.

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The SDL_ttf fonts open on one face of a file, each set to the size and style it last drew with. Opening one
// costs milliseconds (FreeType reads the face's tables, HarfBuzz its own), setting another size on an open
// one a few microseconds: sizes take turns on these, and another is opened only when every one has been
// used in the current frame, so that sizes drawn in the same frame keep their glyph caches.
class FontSlots {
public:
    FontSlots(std::shared_ptr<FontFile const> file, int index);
    ~FontSlots();

    FontSlots(FontSlots const&) = delete;
    FontSlots& operator=(FontSlots const&) = delete;

    // A font set to this size and style (null if the face cannot be opened).
    TTF_Font* Acquire(int pixelSize, int style);
    // Any open font of the face, for what does not depend on the size (null if none could be opened).
    TTF_Font* Any();
    // Closes the fonts last used before a frame, all but the one used last: each holds a few MiB of
    // FreeType and HarfBuzz tables, and a still screen needs none of them until its text changes.
    void CloseUnusedSince(std::int64_t frame);
    std::size_t OpenCount() const { return m_Slots.size(); }

    // Fonts opened on one face before sizes share them even within a frame.
    static constexpr std::size_t kMAX_OPEN = 8;

private:
    struct Slot {
        TTF_Font* ttf { nullptr };
        int size { 0 };
        int style { 0 };
        std::int64_t lastFrame { 0 };
    };
    TTF_Font* OpenAt(int pixelSize);

    std::shared_ptr<FontFile const> m_File;
    int m_Index { 0 };
    bool m_Failed { false };
    std::vector<Slot> m_Slots;
};

// One face of a font file at one pixel size, drawn with the slots of its face. Widths of texts are kept per
// style, since a screen measures the same words again at each wrap attempt and each time it is laid out.
class Font {
public:
    // `bound` is a font of the slots set to this size, for the metrics.
    Font(FontSlots& slots, int pixelSize, TTF_Font* bound);

    Font(Font const&) = delete;
    Font& operator=(Font const&) = delete;

    // The SDL_ttf font to draw or measure with, set to this size and style; valid until the next call on a
    // face of the same file.
    TTF_Font* Bind(int style) { return m_Slots.Acquire(m_PixelSize, style); }
    int PixelSize() const { return m_PixelSize; }
    int Ascent() const { return m_Ascent; }
    int Descent() const { return m_Descent; }
    int LineSkip() const { return m_LineSkip; }
    bool HasGlyph(char32_t cp) const;

    // The advance of a run in this style (an italic run advances as far as an upright one).
    float Width(int style, std::string_view text);
    // Width's answer if it has one, else the sum of the widths of the run's characters, each measured
    // alone: no shaping of a run never seen, but off where glyphs kern or overhang.
    float EstimatedWidth(int style, std::string_view text);

    // Widths kept before the cache starts over: far more than a screen's distinct words.
    static constexpr std::size_t kKEPT_WIDTHS = 8192;

private:
    // The width measured for the run in this style, if it is kept; leaves the run's key in m_Key.
    float const* KeptWidth(int style, std::string_view text);

    FontSlots& m_Slots;
    int m_PixelSize;
    int m_Ascent { 0 };
    int m_Descent { 0 };
    int m_LineSkip { 0 };
    std::string m_Key;
    std::unordered_map<std::string, float> m_Widths;
};

}
