// The layers of the source tree, checked on every include line: game -> framework -> engine -> the
// libraries, and only the engine (with the build tools) talks to the libraries it wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// substr clamps to the length of text, so a text shorter than the prefix compares unequal instead
// of reading past the end.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [text](std::string_view prefix) { return StartsWith(text, prefix); });
}

// The libraries the engine wraps: SDL2 with SDL_ttf and SDL_image, FFmpeg, libcurl, OpenSSL, libzip and
// fontconfig. Only engine/ and the build tools in tools/ include their headers.
bool IsWrappedLibrary(std::string_view header)
{
    // "SDL" has no slash, so one prefix covers SDL.h, SDL_image.h and SDL2/SDL_image.h. The libzip
    // headers sit in no folder of their own and are compared whole, so another header that merely
    // starts with zip does not count.
    return StartsWithAny(header, { "SDL", "libavformat/", "libavcodec/", "libavutil/", "libswresample/", "libswscale/", "curl/", "openssl/", "fontconfig/" })
        || header == "zip.h" || header == "zipconf.h";
}

// Engine headers that only engine sources include: they hand a library's own types between engine files.
constexpr std::array kENGINE_INTERNAL_HEADERS { std::string_view("engine/render/SdlRenderer.h"), std::string_view("engine/media/FfmpegError.h"),
    std::string_view("engine/assets/Font.h") };

bool IsEngineInternal(std::string_view header)
{
    return std::find(kENGINE_INTERNAL_HEADERS.begin(), kENGINE_INTERNAL_HEADERS.end(), header) != kENGINE_INTERNAL_HEADERS.end();
}

// The game headers the framework may include: the names it works with and the developer flags.
constexpr std::array kFRAMEWORK_GAME_HEADERS { std::string_view("game/constants/FrameworkConstants.h"), std::string_view("game/constants/DeveloperMode.h") };

// The cheat console sits in tools/ but is compiled into the game library: it is game code.
bool IsGameCode(std::string_view file) { return StartsWith(file, "game/") || StartsWith(file, "tools/cheatconsole/"); }

// The cheat console is left out by IsGameCode, so a file under tools/ falls under one set of rules
// only: the game's or the build tools'.
bool IsBuildTool(std::string_view file) { return StartsWith(file, "tools/") && !IsGameCode(file); }

// Why an include breaks the layers, or nothing when it may stand. file and header are paths from the
// repository root; quoted says whether it was #include "..." (a project header) or <...>.
std::optional<std::string> Violation(std::string_view file, std::string_view header, bool quoted)
{
    // Anything in angle brackets, and a quoted path that starts with no project folder, is treated
    // as an outside header: it may stand unless it belongs to a wrapped library. So <string>
    // passes from anywhere, and putting SDL.h in quotes does not get it past the check.
    if (!quoted || !StartsWithAny(header, { "engine/", "framework/", "game/", "tools/", "apps/", "tests/", "bench/" })) {
        if (!IsWrappedLibrary(header))
            return std::nullopt;
        if (StartsWith(file, "engine/")) {
            // Sources may include the library freely, headers only if they are internal:
            // Texture.cpp may take SDL_image.h and SdlRenderer.h may take SDL.h, but Texture.h may
            // not, since files above the engine can pull it in.
            bool const isHeader = file.ends_with(".h") || file.ends_with(".hpp");
            if (isHeader && !IsEngineInternal(file))
                return "a public engine header includes a library the engine wraps; the layers above compile without its headers";
            return std::nullopt;
        }
        // The engine's own tests and the test harness build fixtures with the libraries (broken packs, say).
        if (IsBuildTool(file) || StartsWithAny(file, { "tests/engine/", "tests/support/" }))
            return std::nullopt;
        return "only the engine (and the build tools) include a library the engine wraps";
    }

    if (StartsWith(header, "tests/") && !StartsWith(file, "tests/"))
        return "only tests include the test harness";
    if (IsEngineInternal(header) && !StartsWith(file, "engine/"))
        return "an engine-internal header, for engine sources only";
    if (StartsWith(file, "engine/")) {
        if (!StartsWith(header, "engine/"))
            return "the engine includes nothing above it";
        return std::nullopt;
    }
    // Must stand before the check for game code, since these paths also start with game/ and would
    // otherwise be allowed the framework and the rest of the game.
    if (StartsWith(file, "game/constants/")) {
        if (!StartsWithAny(header, { "engine/", "game/constants/" }))
            return "the game's constants sit below the framework and include only the engine";
        return std::nullopt;
    }
    if (StartsWith(file, "framework/")) {
        if (StartsWith(header, "game/")) {
            if (std::find(kFRAMEWORK_GAME_HEADERS.begin(), kFRAMEWORK_GAME_HEADERS.end(), header) == kFRAMEWORK_GAME_HEADERS.end())
                return "the framework includes of the game only FrameworkConstants.h and DeveloperMode.h";
            return std::nullopt;
        }
        if (!StartsWithAny(header, { "engine/", "framework/" }))
            return "the framework includes only the engine, itself and the game's framework constants";
        return std::nullopt;
    }
    if (IsGameCode(file)) {
        if (!StartsWithAny(header, { "engine/", "framework/", "game/", "tools/cheatconsole/" }))
            return "the game includes only the engine, the framework and itself";
        return std::nullopt;
    }
    // These sit at the top and may include any project header that got this far, except that a
    // header of apps/ is open to apps/ alone.
    if (StartsWithAny(file, { "apps/", "bench/" }) || IsBuildTool(file)) {
        if (StartsWith(header, "apps/") && !StartsWith(file, "apps/"))
            return "nothing includes the app";
        return std::nullopt;
    }
    return std::nullopt;
}

struct Include {
    int line;
    std::string header;
    bool quoted;
};

std::string ReadAll(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Include> Includes(std::string const& text)
{
    // The first group is the opening bracket or quote and the second the path. The anchor at the
    // line's start means an include behind // does not count, while spaces around the # are
    // allowed. Being static, the pattern is built once for the many files.
    static std::regex const pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, pattern))
            found.push_back({ number, match[2].str(), match[1].str() == "\"" });
    }
    return found;
}

// The text with comments and the insides of string literals blanked (line numbers kept), for checks on
// the code alone.
std::string WithoutComments(std::string const& text)
{
    std::string out = text;
    for (std::size_t at = 0; at + 1 < out.size(); ++at) {
        if (out[at] == '"') {
            // Starts after the opening quote and stops on the closing one, which the outer loop
            // then steps over, so it is not taken for a new opening. A line break ends it too, so
            // an unclosed quote cannot blank the following lines.
            for (++at; at < out.size() && out[at] != '"' && out[at] != '\n'; ++at) {
                // The backslash is blanked here and the character after it by the next statement,
                // so an escaped quote does not end the string.
                if (out[at] == '\\' && at + 1 < out.size() && out[at + 1] != '\n')
                    out[at++] = ' ';
                out[at] = ' ';
            }
        } else if (out[at] == '/' && out[at + 1] == '/') {
            for (; at < out.size() && out[at] != '\n'; ++at)
                out[at] = ' ';
        } else if (out[at] == '/' && out[at + 1] == '*') {
            // Line breaks inside the comment stay, so the lines after it keep their numbers. The
            // loop stops on the closing star, and the two end characters are blanked together
            // afterwards.
            for (; at + 1 < out.size() && !(out[at] == '*' && out[at + 1] == '/'); ++at)
                if (out[at] != '\n')
                    out[at] = ' ';
            if (at + 1 < out.size())
                out[at] = out[at + 1] = ' ';
        }
    }
    return out;
}

// Lines of code that name a type or function of SDL, SDL_image or SDL_ttf (a forward declaration of one's
// struct included).
std::vector<int> SdlNames(std::string const& text)
{
    // The underscore counts as a word character, so there is no boundary inside kTTF_SIZE or
    // MY_SDL_FLAG, and _TTF_Font needs the optional leading underscore to match at all.
    static std::regex const pattern(R"(\b_?(SDL|IMG|TTF)_[A-Za-z]\w*)");
    std::vector<int> lines;
    std::istringstream in(WithoutComments(text));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (std::regex_search(line, pattern))
            lines.push_back(number);
    return lines;
}

struct SourceFile {
    std::string path; // from the repository root, with '/'
    std::string text;
};

std::vector<SourceFile> const& Sources()
{
    // Filled on the first call and kept, so the tests that walk the tree read the disk once
    // between them.
    static std::vector<SourceFile> const sources = [] {
        std::vector<SourceFile> files;
        fs::path const root(CINESTORY_SOURCE_DIR);
        for (char const* folder : { "engine", "framework", "game", "apps", "tools", "bench", "tests" }) {
            // recursive_directory_iterator throws on a folder that does not exist, so a missing
            // one is passed over.
            if (!fs::exists(root / folder))
                continue;
            for (auto const& entry : fs::recursive_directory_iterator(root / folder)) {
                auto const extension = entry.path().extension();
                if (!entry.is_regular_file() || (extension != ".h" && extension != ".hpp" && extension != ".cpp"))
                    continue;
                // generic_string writes '/' on every platform, which the prefix rules depend on.
                files.push_back({ fs::relative(entry.path(), root).generic_string(), ReadAll(entry.path()) });
            }
        }
        // Directory order is unspecified; sorting by path keeps the reports in the same order from
        // run to run.
        std::sort(files.begin(), files.end(), [](SourceFile const& a, SourceFile const& b) { return a.path < b.path; });
        return files;
    }();
    return sources;
}

TEST(Layers, TheRulesTellEachKindOfInclude)
{
    struct Case {
        std::string_view file;
        std::string_view header;
        bool quoted;
        bool allowed;
    };
    // Some rows differ in one thing to pin down a rule: engine/platform/sdl/SdlPlatform.h may not
    // include SDL.h, while SdlPlatform.cpp beside it may.
    Case const cases[] = {
        { "engine/ui/Label.cpp", "engine/core/Object.h", true, true },
        { "engine/ui/Label.cpp", "framework/text/TextManager.h", true, false },
        { "engine/ui/Label.h", "game/constants/SharedEnums.h", true, false },
        { "engine/render/Texture.cpp", "SDL_image.h", false, true },
        { "engine/render/Texture.h", "SDL.h", false, false },
        { "engine/render/SdlRenderer.h", "SDL.h", false, true },
        { "engine/assets/Font.h", "SDL_ttf.h", false, true },
        { "engine/ui/TextLayout.h", "SDL_ttf.h", false, false },
        { "framework/text/TextManager.cpp", "engine/assets/Font.h", true, false },
        { "engine/platform/sdl/SdlPlatform.h", "SDL.h", false, false },
        { "engine/platform/sdl/SdlPlatform.cpp", "SDL.h", false, true },
        { "engine/media/VideoDecoder.cpp", "libavcodec/avcodec.h", false, true },
        { "framework/sound/SoundManager.cpp", "game/constants/DeveloperMode.h", true, true },
        { "framework/ui/CanvasManager.h", "game/constants/FrameworkConstants.h", true, true },
        { "framework/ui/CanvasManager.h", "game/constants/SharedEnums.h", true, false },
        { "framework/object/SUI.cpp", "game/constants/Constants.h", true, false },
        { "framework/popup/UIPopup.cpp", "game/manager/DataManager.h", true, false },
        { "framework/popup/UIPopup.cpp", "curl/curl.h", false, false },
        { "game/constants/Constants.h", "framework/object/SUI.h", true, false },
        { "game/constants/SharedEnums.h", "game/constants/FrameworkConstants.h", true, true },
        { "game/manager/SpriteManager.cpp", "SDL_image.h", false, false },
        { "game/manager/SpriteManager.cpp", "SDL2/SDL_image.h", false, false },
        { "game/manager/SpriteManager.cpp", "engine/render/Texture.h", true, true },
        { "game/manager/SpriteManager.cpp", "engine/render/SdlRenderer.h", true, false },
        { "game/GameComponents.cpp", "tools/cheatconsole/CheatConsole.h", true, true },
        { "game/GameComponents.cpp", "tools/atlasgen/PixelCanvas.h", true, false },
        { "game/GameScene.cpp", "tests/support/TestRuntime.h", true, false },
        { "tools/cheatconsole/CheatConsole.cpp", "game/manager/DataManager.h", true, true },
        { "tools/cheatconsole/CheatConsole.cpp", "SDL.h", false, false },
        { "tools/atlasgen/main.cpp", "SDL_ttf.h", false, true },
        { "tools/packbuilder/PackBuilder.cpp", "zip.h", false, true },
        { "apps/game/main.cpp", "game/GameScene.h", true, true },
        { "apps/game/main.cpp", "openssl/evp.h", false, false },
        { "bench/UIFrameBench.cpp", "fontconfig/fontconfig.h", false, false },
        { "tests/support/TestContent.cpp", "zip.h", false, true },
        { "tests/engine/ContentPackTest.cpp", "zip.h", false, true },
        { "tests/game/LobbyTest.cpp", "SDL.h", false, false },
        { "tests/game/LobbyTest.cpp", "game/ui/lobby/UILobby.h", true, true },
        { "engine/core/Log.cpp", "string", false, true },
        { "game/data/Table.h", "nlohmann/json.hpp", false, true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(!Violation(c.file, c.header, c.quoted).has_value(), c.allowed) << c.file << " includes " << c.header;
}

TEST(Layers, CommentsAndTextsDoNotCountAsCode)
{
    std::string const text = "// SDL_Surface is not here\nint a; /* SDL_Rect\n SDL_Window */ int b;\nchar const* s = \"// SDL_x\";\nSDL_Rect r;\n";
    EXPECT_EQ(SdlNames(text), std::vector<int> { 5 });
}

TEST(Layers, EveryWrappedSdlLibraryNameCounts)
{
    struct Case {
        std::string_view line;
        bool named;
    };
    Case const cases[] = {
        { "typedef struct _TTF_Font TTF_Font;", true },
        { "struct _TTF_Font;", true },
        { "TTF_Font* font { nullptr };", true },
        { "int style = TTF_STYLE_BOLD;", true },
        { "SDL_Surface* surface;", true },
        { "IMG_Load(path);", true },
        { "class Font;", false },
        { "int kTTF_SIZE = 1;", false },
        { "MY_SDL_FLAG = 2;", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(!SdlNames(std::string(c.line) + "\n").empty(), c.named) << c.line;
}

TEST(Layers, EveryIncludeKeepsToItsLayer)
{
    // Without files the loops below would find no problem and the test would pass having checked
    // nothing.
    ASSERT_FALSE(Sources().empty()) << "no sources under " << CINESTORY_SOURCE_DIR;
    // Includes gets the raw text, since WithoutComments would blank the quoted paths. Problems are
    // gathered first and then reported one by one, so one run lists them all.
    std::vector<std::string> problems;
    for (auto const& file : Sources())
        for (auto const& include : Includes(file.text))
            if (auto why = Violation(file.path, include.header, include.quoted))
                problems.push_back(file.path + ":" + std::to_string(include.line) + ": " + include.header + ": " + *why);
    for (auto const& problem : problems)
        ADD_FAILURE() << problem;
}

// Goes further than the include rule: a header can name a library's type by a forward declaration
// without including anything.
TEST(Layers, NoPublicEngineHeaderNamesAnSdlType)
{
    std::vector<std::string> problems;
    for (auto const& file : Sources()) {
        if (!StartsWith(file.path, "engine/") || !file.path.ends_with(".h") || IsEngineInternal(file.path))
            continue;
        for (int line : SdlNames(file.text))
            problems.push_back(file.path + ":" + std::to_string(line));
    }
    for (auto const& problem : problems)
        ADD_FAILURE() << problem << ": a public engine header names an SDL, SDL_image or SDL_ttf type; keep it in the source or an engine-internal header";
}

}
