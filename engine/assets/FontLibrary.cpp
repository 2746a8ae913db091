/*
 * Finds the font file for a language through fontconfig, maps it into memory and hands out SDL_ttf
 * fonts at the wanted size and style. A request goes from Face to FindLanguage, which locates the
 * files once, and on to Open, which keeps one Font per file, face index and size. Fonts of one
 * face take turns on the TTF fonts in its FontSlots, and the slots of one file share the bytes in
 * a FontFile. Each layer borrows from the one below, so they are torn down from the top. Frame
 * numbers decide what may be reused or closed.
 */
#include "engine/assets/FontLibrary.h"

#include "engine/assets/Font.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateChanges.h"
#include "engine/core/Time.h"
#include "engine/task/MainThreadDispatcher.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

constexpr char const* kSETTINGS_PATH = "Fonts/FontSettings";
constexpr int kMAX_PIXEL_SIZE = 512;

}

std::shared_ptr<FontFile const> FontFile::Open(std::string const& path)
{
    // Plain new, because make_shared cannot reach the private constructor.
    std::shared_ptr<FontFile> file(new FontFile());
    int const descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        struct stat info {};
        // mmap refuses a length of 0, and a pipe or device has no useful size, so those take the
        // reading path below.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (mapped != MAP_FAILED) {
                // The mapping outlives the descriptor, which is closed right after in either case.
                file->m_Data = mapped;
                file->m_Size = static_cast<std::size_t>(info.st_size);
                file->m_Mapped = true;
            }
        }
        ::close(descriptor);
    }
    if (!file->m_Mapped) {
        // No mapping (a file system without it): the bytes are read once instead.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in)
            return nullptr;
        // ios::ate opened the file at its end, so the position is the size. A failed tellg gives
        // -1 and falls under the same test as an empty file.
        auto const size = static_cast<std::streamoff>(in.tellg());
        if (size <= 0)
            return nullptr;
        file->m_Read = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(file->m_Read.get()), size))
            return nullptr;
        file->m_Data = file->m_Read.get();
        file->m_Size = static_cast<std::size_t>(size);
    }
    return file;
}

FontFile::~FontFile()
{
    // Bytes that were read instead of mapped belong to m_Read, which frees them itself.
    if (m_Mapped)
        ::munmap(const_cast<void*>(m_Data), m_Size);
}

FontSlots::FontSlots(std::shared_ptr<FontFile const> file, int index)
    : m_File(std::move(file))
    , m_Index(index)
{
}

FontSlots::~FontSlots()
{
    // The fonts close here, before the members go, because their streams still point into m_File's
    // bytes.
    for (Slot const& slot : m_Slots)
        TTF_CloseFont(slot.ttf);
}

TTF_Font* FontSlots::OpenAt(int pixelSize)
{
    // One failed open is final for this face, so a broken file is not parsed again at each
    // request.
    if (m_Failed || !m_File)
        return nullptr;
    // The stream reads the shared bytes; SDL frees the stream (not the bytes) with the font.
    SDL_RWops* stream = SDL_RWFromConstMem(m_File->Data(), static_cast<int>(m_File->Size()));
    // The 1 hands the stream to SDL_ttf, which closes it even when the open fails.
    TTF_Font* ttf = stream ? TTF_OpenFontIndexRW(stream, 1, pixelSize, m_Index) : nullptr;
    if (!ttf)
        m_Failed = true;
    return ttf;
}

TTF_Font* FontSlots::Any()
{
    // Size 16 merely stands in for a size the caller does not care about; a later Acquire may set
    // the slot to another.
    if (m_Slots.empty())
        return Acquire(16, 0);
    return m_Slots.front().ttf;
}

void FontSlots::CloseUnusedSince(std::int64_t frame)
{
    if (m_Slots.size() < 2)
        return;
    auto const last = std::max_element(m_Slots.begin(), m_Slots.end(), [](Slot const& a, Slot const& b) { return a.lastFrame < b.lastFrame; });
    // A copy, because erase_if moves slots about and the iterator could then show a different one.
    Slot const kept = *last;
    std::erase_if(m_Slots, [&](Slot const& slot) {
        if (slot.ttf == kept.ttf || slot.lastFrame >= frame)
            return false;
        // Closing inside the predicate works because erase_if calls it exactly once per slot.
        TTF_CloseFont(slot.ttf);
        return true;
    });
}

TTF_Font* FontSlots::Acquire(int pixelSize, int style)
{
    std::int64_t const frame = Time::FrameCount();
    Slot* chosen = nullptr;
    // Size alone picks the slot, since changing the style is the cheaper step and is done at the
    // end.
    for (Slot& slot : m_Slots)
        if (slot.size == pixelSize) {
            chosen = &slot;
            break;
        }
    if (!chosen) {
        // The least recently used font; a new one while every font is in use in this frame.
        for (Slot& slot : m_Slots)
            if (!chosen || slot.lastFrame < chosen->lastFrame)
                chosen = &slot;
        TTF_Font* opened = nullptr;
        // With 3 slots all used in this frame, a fourth size opens a new font. With 8 in that
        // state it takes over the first, as the strict comparison above keeps the earliest of
        // equals. If opening fails while other fonts are open, the least recently used one is
        // resized instead.
        if (!chosen || (chosen->lastFrame >= frame && m_Slots.size() < kMAX_OPEN))
            opened = OpenAt(pixelSize);
        if (opened) {
            m_Slots.push_back({ opened, pixelSize, TTF_STYLE_NORMAL, frame });
            // Taken anew after the push, which may have moved the slots and left the old pointer
            // dangling.
            chosen = &m_Slots.back();
        } else if (!chosen) {
            return nullptr;
        } else {
            // Set up as a font freshly opened at this size would be: upright, then sized.
            if (chosen->style != TTF_STYLE_NORMAL) {
                TTF_SetFontStyle(chosen->ttf, TTF_STYLE_NORMAL);
                chosen->style = TTF_STYLE_NORMAL;
            }
            TTF_SetFontSize(chosen->ttf, pixelSize);
            chosen->size = pixelSize;
        }
    }
    chosen->lastFrame = frame;
    // SDL_ttf drops its glyph cache when bold or italic change; setting the same style again costs nothing.
    if (chosen->style != style) {
        TTF_SetFontStyle(chosen->ttf, style);
        chosen->style = style;
    }
    return chosen->ttf;
}

Font::Font(FontSlots& slots, int pixelSize, TTF_Font* bound)
    : m_Slots(slots)
    , m_PixelSize(pixelSize)
{
    // The metrics are copied now because the bound font may be set to another size by the next
    // Acquire.
    m_Ascent = TTF_FontAscent(bound);
    m_Descent = TTF_FontDescent(bound);
    m_LineSkip = TTF_FontLineSkip(bound);
}

bool Font::HasGlyph(char32_t cp) const
{
    // Which glyphs a face has does not depend on the size, so any open font can answer; with none
    // the answer is no.
    TTF_Font* ttf = m_Slots.Any();
    return ttf && TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(cp)) != 0;
}

float const* Font::KeptWidth(int style, std::string_view text)
{
    // The style goes in front as one byte, so bold and upright widths of the same words stay
    // apart: a bold "Hi" is stored as the byte 1 followed by "Hi". Reusing the member spares most
    // lookups an allocation.
    m_Key.assign(1, static_cast<char>(style));
    m_Key.append(text);
    auto const it = m_Widths.find(m_Key);
    return it == m_Widths.end() ? nullptr : &it->second;
}

float Font::Width(int style, std::string_view text)
{
    if (text.empty())
        return 0;
    style &= ~TTF_STYLE_ITALIC;
    if (float const* kept = KeptWidth(style, text))
        return *kept;
    int w = 0;
    int h = 0;
    // Skipping the style byte of m_Key yields the text with a closing NUL, which SDL_ttf needs and
    // a string_view does not promise. This depends on KeptWidth having just filled m_Key.
    if (TTF_Font* ttf = Bind(style))
        TTF_SizeUTF8(ttf, m_Key.c_str() + 1, &w, &h);
    // The whole cache goes at once. m_Key lies outside it, so the insertion below still has its
    // key.
    if (m_Widths.size() >= kKEPT_WIDTHS)
        m_Widths.clear();
    float const width = static_cast<float>(w);
    m_Widths.emplace(m_Key, width);
    return width;
}

float Font::EstimatedWidth(int style, std::string_view text)
{
    if (text.empty())
        return 0;
    style &= ~TTF_STYLE_ITALIC;
    if (float const* kept = KeptWidth(style, text))
        return *kept;
    // Each Width call below overwrites m_Key, and the sum is not stored under the run, so a later
    // Width still measures the run properly.
    float width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // One UTF-8 sequence (a stray byte alone).
        std::size_t length = 1;
        // Where char is signed, bytes from 0x80 up would be negative and fail the comparisons
        // below.
        auto const lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // A sequence cut short by the end of the text is clamped: 0xE2 with a single byte behind
        // it gets length 2 instead of 3, and i ends exactly at the text's size.
        length = std::min(length, text.size() - i);
        width += Width(style, text.substr(i, length));
        i += length;
    }
    return width;
}

FontLibrary::FontLibrary()
{
    // A failure is logged and not fatal; Open checks m_TtfStarted and then gives null fonts.
    if (TTF_Init() != 0)
        Log::Error("TTF_Init failed: ", TTF_GetError());
    else
        m_TtfStarted = true;
}

FontLibrary::~FontLibrary()
{
    // Cleared by hand, because the members would otherwise be destroyed after TTF_Quit, and fonts
    // have to close before it.
    m_Open.clear();
    m_Slots.clear();
    m_Files.clear();
    if (m_TtfStarted)
        TTF_Quit();
    // fontconfig keeps its configuration until told otherwise; each library releases what it loaded.
    FcFini();
}

FontLibrary& FontLibrary::Current()
{
    Runtime& runtime = Runtime::Current();
    // Asked before Get, so that the settings are loaded just on the call that finds no library
    // yet.
    bool const fresh = !runtime.Locals().Has<FontLibrary>();
    FontLibrary& library = runtime.Locals().Get<FontLibrary>();
    if (fresh) {
        library.m_Runtime = &runtime;
        std::vector<std::string> problems;
        if (auto settings = runtime.GetResources().LoadJson(kSETTINGS_PATH))
            library.LoadSettings(*settings, problems);
        else
            problems.push_back("the font settings are missing");
        for (auto const& problem : problems)
            Log::Error("Font settings: ", problem);
    }
    return library;
}

// Problems do not undo what was read: good entries stay, and false says that the list is not
// empty. The caller should pass in an empty list for that answer to mean anything.
bool FontLibrary::LoadSettings(Json const& settings, std::vector<std::string>& problems)
{
    if (!settings.is_object()) {
        problems.push_back("expected an object");
        return false;
    }
    if (auto languages = settings.find("languages"); languages != settings.end() && languages->is_object()) {
        for (auto const& [name, entry] : languages->items()) {
            if (!entry.is_object() || !entry.contains("family") || !entry["family"].is_string()) {
                problems.push_back("language '" + name + "' needs a \"family\"");
                continue;
            }
            LanguageFont font;
            font.family = entry["family"].get<std::string>();
            if (entry.contains("style") && entry["style"].is_string())
                font.style = entry["style"].get<std::string>();
            if (entry.contains("boldStyle") && entry["boldStyle"].is_string())
                font.boldStyle = entry["boldStyle"].get<std::string>();
            m_Languages[name] = std::move(font);
        }
    } else {
        problems.push_back("no \"languages\" table");
    }
    if (auto fallbacks = settings.find("fallbackLanguages"); fallbacks != settings.end() && fallbacks->is_array())
        for (auto const& entry : *fallbacks)
            if (entry.is_string())
                m_Fallbacks.push_back(entry.get<std::string>());
    if (auto language = settings.find("defaultLanguage"); language != settings.end() && language->is_string())
        m_Language = language->get<std::string>();
    // Marked even when there were problems, since some entries may have been taken.
    StateChanges::MarkChanged();
    if (!m_Languages.contains(m_Language))
        problems.push_back("the default language '" + m_Language + "' has no font");
    return problems.empty();
}

bool FontLibrary::SetLanguage(std::string_view language)
{
    if (!m_Languages.contains(std::string(language))) {
        Log::Warning("No font for the language '", language, "'");
        return false;
    }
    // Setting the current language again marks nothing, so it causes no new measuring.
    if (m_Language != language) {
        m_Language = std::string(language);
        // Texts measure again in the new language's font.
        StateChanges::MarkChanged();
    }
    return true;
}

std::optional<std::pair<std::string, int>> FontLibrary::Locate(std::string const& family, std::string const& style)
{
    if (!FcInit())
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<FcChar8 const*>(style.c_str()));
    // fontconfig expects both substitutions, the configuration's and then the defaults, before a
    // pattern is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<std::pair<std::string, int>> found;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The index picks a face inside a collection file and stays 0 if the match names none.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file name belongs to the match, so it is copied before the match is destroyed below.
        found = std::make_pair(std::string(reinterpret_cast<char const*>(file)), index);
        // fontconfig always answers something; a different family means the one asked for is not installed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
            && family != reinterpret_cast<char const*>(matchedFamily))
            Log::Warning("The font family '", family, "' is not installed; using '", reinterpret_cast<char const*>(matchedFamily), "'");
    }
    FcPatternDestroy(match);
    return found;
}

FontLibrary::LanguageFont* FontLibrary::FindLanguage(std::string_view language)
{
    // An empty name means the current language, and an unknown one falls back to it. The result is
    // null when that has no entry either.
    auto it = m_Languages.find(language.empty() ? std::string_view(m_Language) : language);
    if (it == m_Languages.end())
        it = m_Languages.find(m_Language);
    if (it == m_Languages.end())
        return nullptr;
    LocateFiles(it->second);
    return &it->second;
}

void FontLibrary::LocateFiles(LanguageFont& font)
{
    if (font.located)
        return;
    // Set before the search, so that a family that cannot be found is not looked up again for each
    // text.
    font.located = true;
    font.regularFile = Locate(font.family, font.style);
    font.boldFile = Locate(font.family, font.boldStyle);
    // fontconfig may answer the bold request with the regular face. Dropping the duplicate lets
    // Face ask for synthetic bold.
    if (font.boldFile == font.regularFile)
        font.boldFile.reset();
}

Font* FontLibrary::Open(std::pair<std::string, int> const& file, int pixelSize)
{
    std::int64_t const frame = Time::FrameCount();
    auto const key = std::make_tuple(file.first, file.second, pixelSize);
    if (auto it = m_Open.find(key); it != m_Open.end()) {
        it->second.lastFrame = frame;
        return it->second.font.get();
    }
    // Making room before the insertion keeps the count at kKEPT_FACES at most, unless more faces
    // than that are used in one frame.
    if (m_Open.size() >= kKEPT_FACES)
        CloseUnused(frame);
    std::unique_ptr<Font> font;
    if (m_TtfStarted) {
        auto slots = m_Slots.find(file);
        if (slots == m_Slots.end()) {
            auto bytes = m_Files.find(file.first);
            // A null result is stored as well, so an unreadable file is not tried again.
            if (bytes == m_Files.end())
                bytes = m_Files.emplace(file.first, FontFile::Open(file.first)).first;
            if (!bytes->second)
                Log::Error("The font '", file.first, "' could not be read");
            slots = m_Slots.emplace(file, std::make_unique<FontSlots>(bytes->second, file.second)).first;
        }
        // The slot is already at the right size here, which is what the Font constructor needs for
        // its metrics.
        if (TTF_Font* bound = slots->second->Acquire(pixelSize, TTF_STYLE_NORMAL))
            font = std::make_unique<Font>(*slots->second, pixelSize, bound);
        else if (m_Files[file.first])
            Log::Error("The font '", file.first, "' could not be opened: ", TTF_GetError());
    }
    // Fetched before the move; moving the unique_ptr does not move the Font, so the pointer stays
    // right. A null font is stored too, which keeps a failing size from being retried at each
    // request while its entry lasts.
    Font* const opened = font.get();
    m_Open.emplace(key, OpenFace { std::move(font), frame });
    return opened;
}

std::size_t FontLibrary::OpenFontCount() const
{
    std::size_t count = 0;
    for (auto const& [file, slots] : m_Slots)
        count += slots->OpenCount();
    return count;
}

void FontLibrary::ScheduleIdleCheck()
{
    if (!m_Runtime || m_IdleCheckPosted)
        return;
    m_IdleCheckPosted = true;
    // The dispatcher goes before the runtime's locals: a check still queued then never runs.
    m_Runtime->Dispatcher().Post([this] {
        // Cleared first, since CloseIdleFonts may want to post the next check and would be turned
        // away otherwise.
        m_IdleCheckPosted = false;
        CloseIdleFonts();
    });
}

// Between frames, where no layout holds a font: the fonts idle for kIDLE_FRAMES close, and the memory they
// held goes back to the system, which the allocator would otherwise keep.
void FontLibrary::CloseIdleFonts()
{
    std::int64_t const idleBefore = Time::FrameCount() - kIDLE_FRAMES;
    std::size_t const before = OpenFontCount();
    bool waiting = false;
    for (auto& [file, slots] : m_Slots) {
        slots->CloseUnusedSince(idleBefore);
        // A face down to one font has nothing left to close, so the checks stop once each face is
        // there, and Face starts them again.
        waiting = waiting || slots->OpenCount() > 1;
    }
    if (OpenFontCount() < before) {
#if defined(__GLIBC__)
        ::malloc_trim(0);
#endif
    }
    if (waiting)
        ScheduleIdleCheck();
}

// Closes the least recently used faces until kKEPT_FACES - 1 remain, sparing every face asked for in this
// frame: a layout holds its faces until it has drawn.
void FontLibrary::CloseUnused(std::int64_t frame)
{
    // Relies on m_Open keeping its other iterators valid when one entry is erased.
    std::vector<decltype(m_Open)::iterator> unused;
    for (auto it = m_Open.begin(); it != m_Open.end(); ++it)
        if (it->second.lastFrame < frame)
            unused.push_back(it);
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : unused) {
        if (m_Open.size() < kKEPT_FACES)
            break;
        // This drops a Font with its metrics and kept widths; the TTF fonts stay in their slots
        // until the idle check closes them.
        m_Open.erase(it);
    }
}

FontFace FontLibrary::Face(std::string_view language, int pixelSize, bool bold, bool italic)
{
    LanguageFont* font = FindLanguage(language);
    if (!font || !font->regularFile)
        return {};
    // Sizes of 0 or less become 1, and 2000 becomes 512.
    pixelSize = std::clamp(pixelSize, 1, kMAX_PIXEL_SIZE);
    FontFace face;
    bool const ownBold = bold && font->boldFile.has_value();
    face.font = Open(ownBold ? *font->boldFile : *font->regularFile, pixelSize);
    // More open fonts than faces means that some face has at least two, so there may be one to
    // close: with 3 faces, a fourth font starts the check.
    if (!m_IdleCheckPosted && OpenFontCount() > m_Slots.size())
        ScheduleIdleCheck();
    // Bold is synthesised when no separate bold file was found. Italic is always synthetic, as no
    // italic file is looked up.
    if (bold && !ownBold)
        face.syntheticStyle |= TTF_STYLE_BOLD;
    if (italic)
        face.syntheticStyle |= TTF_STYLE_ITALIC;
    return face;
}

}
