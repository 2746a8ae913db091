#pragma once

#include "engine/assets/Json.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

class Font;
class FontFile;
class FontSlots;
class Runtime;

// A face chosen for one text style: the font to draw with (engine/assets/Font.h, for the engine's text code)
// and the styles SDL_ttf must add itself because the family has no face of its own for them.
struct FontFace {
    Font* font { nullptr };
    int syntheticStyle { 0 };
};

// The fonts of the game: which family each language uses (resources/Fonts/FontSettings.json), found on
// the system through fontconfig and opened with SDL_ttf. Each file is mapped into memory once; the sizes of
// a face share a few SDL_ttf fonts opened from those bytes, each set to the size it draws with.
//
//     { "defaultLanguage": "English",
//       "fallbackLanguages": ["Korean", "Japanese", "ChineseSimplified"],
//       "languages": { "Korean": { "family": "Noto Sans CJK KR", "style": "Regular", "boldStyle": "Bold" } } }
//
// Glyphs missing from the language's font are drawn with the first fallback language's font that has them.
// A face stays valid for the rest of the frame it was asked for in; later on, the library may close the
// faces it has not been asked for lately, so that a text of many sizes does not keep them all open.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();

    FontLibrary(FontLibrary const&) = delete;
    FontLibrary& operator=(FontLibrary const&) = delete;

    // The library of the running game, its settings read on first use.
    static FontLibrary& Current();

    bool LoadSettings(Json const& settings, std::vector<std::string>& problems);

    std::string const& Language() const { return m_Language; }
    // Unknown languages keep the current one (and say so).
    bool SetLanguage(std::string_view language);
    std::vector<std::string> const& FallbackLanguages() const { return m_Fallbacks; }
    bool HasLanguage(std::string_view language) const { return m_Languages.contains(std::string(language)); }

    // The face for a language (empty: the current one), a pixel size and bold/italic; null font when no file
    // could be found or opened.
    FontFace Face(std::string_view language, int pixelSize, bool bold, bool italic);

    // The font file fontconfig picks for a family and style, with its index inside a collection.
    static std::optional<std::pair<std::string, int>> Locate(std::string const& family, std::string const& style);

    // How many faces (file, size) are open now.
    std::size_t OpenFaceCount() const { return m_Open.size(); }
    // How many SDL_ttf fonts are open, on every face: the memory the faces hold.
    std::size_t OpenFontCount() const;
    // Frames after which the fonts a face opened for sizes drawn together close, but for the last used.
    static constexpr std::int64_t kIDLE_FRAMES = 300;
    // The open faces kept from one frame to the next; more are closed, least recently used first.
    static constexpr std::size_t kKEPT_FACES = 32;

private:
    struct LanguageFont {
        std::string family;
        std::string style { "Regular" };
        std::string boldStyle { "Bold" };
        std::optional<std::pair<std::string, int>> regularFile;
        std::optional<std::pair<std::string, int>> boldFile;
        bool located { false };
    };

    LanguageFont* FindLanguage(std::string_view language);
    void LocateFiles(LanguageFont& font);
    Font* Open(std::pair<std::string, int> const& file, int pixelSize);
    void CloseUnused(std::int64_t frame);
    // While a face has more than one font open, checks once a frame for fonts gone idle.
    void ScheduleIdleCheck();
    void CloseIdleFonts();

    struct OpenFace {
        std::unique_ptr<Font> font;
        std::int64_t lastFrame { 0 };
    };

    bool m_TtfStarted { false };
    // The runtime whose frames the idle fonts are checked in (none for a library of its own).
    Runtime* m_Runtime { nullptr };
    bool m_IdleCheckPosted { false };
    std::string m_Language { "English" };
    std::vector<std::string> m_Fallbacks;
    std::map<std::string, LanguageFont, std::less<>> m_Languages;
    std::map<std::string, std::shared_ptr<FontFile const>, std::less<>> m_Files;
    // The SDL_ttf fonts of each face of a file (path, index), which the sizes of that face share.
    std::map<std::pair<std::string, int>, std::unique_ptr<FontSlots>> m_Slots;
    std::map<std::tuple<std::string, int, int>, OpenFace> m_Open;
};

}
