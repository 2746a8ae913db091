// Draws the placeholder art of every atlas in content/atlases.json and writes each atlas as a PNG sheet
// with its sprite table (the engine's SpriteAtlas format) under <out>/Atlas/. Bundle atlases go to one
// folder (packed into the atlas pack), the app's own to another (the generated resources).
#include "tools/atlasgen/AtlasPacker.h"
#include "tools/atlasgen/PlaceholderArt.h"

#include "engine/assets/FontLibrary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Reads the whole file into memory and parses it with exceptions switched off, so bad JSON comes
// back as a discarded value instead of a throw. A file that cannot be opened and a file that does
// not parse both give nullopt; callers cannot tell the two apart.
std::optional<Json> ReadJson(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

// Display names by character code from the server text table: the given name, in English.
std::map<int, std::string> CharacterNames(fs::path const& texts)
{
    std::map<int, std::string> names;
    // The names are optional: an unreadable table, or one that is not an array, gives an empty map
    // and the run goes on.
    auto const table = ReadJson(texts);
    if (!table || !table->is_array())
        return names;
    for (auto const& row : *table) {
        // A row without "INDEX" reads as 0, which the range test below then drops.
        int const index = row.value("INDEX", 0);
        if ((index < 1 || index > 9) && index != 99)
            continue;
        std::string name = row.contains("SCRIPT") ? row["SCRIPT"].value("ENGLISH", "") : "";
        // Keeps what follows the last space: "One Two" becomes "Two", and a name without a space
        // stays whole. A name that ends in a space becomes empty and is left out below.
        if (auto space = name.rfind(' '); space != std::string::npos)
            name = name.substr(space + 1);
        if (!name.empty())
            names[index] = name;
    }
    return names;
}

// The font file comes from the engine's look-up, so the sheets use the faces the game draws with.
TTF_Font* OpenFont(std::string const& family, std::string const& style, int size)
{
    // The look-up gives a path and a face index; the index matters for collection files, which
    // hold several faces. The result is null when the font is not found, and main checks for that
    // before drawing.
    auto const file = engine::FontLibrary::Locate(family, style);
    return file ? TTF_OpenFontIndex(file->first.c_str(), size, file->second) : nullptr;
}

// Binary mode keeps the line ends as they are given. A file that cannot be opened leaves the
// stream failed, so the result is false.
bool WriteText(fs::path const& file, std::string const& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Works in three passes: draw every sprite, pack all the sizes, then copy each sprite to its
// place. Nothing is written to disk until every sprite is drawn, placed and listed under its own
// name. Each false return has a reason in error, which main relies on to notice the failure.
bool WriteAtlas(PlaceholderArt const& art, std::string const& name, Json const& sprites, fs::path const& out, std::string& error)
{
    // These three lists run in parallel: index i is the same sprite in each of them and in the
    // packer's placements, so they must grow together.
    std::vector<PlaceholderArt::Drawn> drawn;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> names;
    for (auto const& sprite : sprites) {
        PlaceholderArt::Drawn piece { PixelCanvas(1, 1), {} };
        if (!art.Draw(sprite, piece, error))
            return false;
        sizes.emplace_back(piece.canvas.Width(), piece.canvas.Height());
        names.push_back(sprite.value("name", ""));
        drawn.push_back(std::move(piece));
    }
    AtlasPacker packer;
    if (!packer.Pack(sizes)) {
        error = "the sprites of " + name + " do not fit on one sheet";
        return false;
    }
    // The sheet is at least one pixel high, even when the packer reports a height of 0.
    PixelCanvas sheet(packer.SheetWidth(), std::max(1, packer.SheetHeight()));
    Json table { { "texture", "Atlas/" + name + ".png" }, { "sprites", Json::object() } };
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        auto const& place = packer.Placements()[i];
        drawn[i].canvas.CopyInto(sheet, place.x, place.y);
        // The order is x, y, width, height: a 64 by 32 sprite placed at 10, 20 gets [10, 20, 64,
        // 32].
        Json entry { { "rect", { place.x, place.y, sizes[i].first, sizes[i].second } } };
        auto const& b = drawn[i].border;
        // The border is written only when at least one side is not zero, so an entry without
        // "border" is a sprite without fixed edges.
        if (b[0] || b[1] || b[2] || b[3])
            entry["border"] = { b[0], b[1], b[2], b[3] };
        // A second entry under the same key would replace the first without notice. Sprites
        // without a name all read as "", so two of them collide here as well.
        if (table["sprites"].contains(names[i])) {
            error = name + " names the sprite '" + names[i] + "' twice";
            return false;
        }
        table["sprites"][names[i]] = std::move(entry);
    }
    fs::create_directories(out / "Atlas");
    // The surface borrows the sheet's pixels rather than copying them, so sheet must outlive it.
    // The row length is four bytes a pixel: 512 pixels make 2048 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(sheet.Pixels().data()), sheet.Width(), sheet.Height(),
        32, sheet.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    bool const saved = surface && IMG_SavePNG(surface, (out / "Atlas" / (name + ".png")).string().c_str()) == 0;
    // Frees only the surface, as the pixels belong to sheet; a null surface is allowed here.
    SDL_FreeSurface(surface);
    if (!saved) {
        error = "cannot write the sheet of " + name + ": " + IMG_GetError();
        return false;
    }
    if (!WriteText(out / "Atlas" / (name + ".json"), table.dump(1) + "\n")) {
        error = "cannot write the table of " + name;
        return false;
    }
    return true;
}

// Atlas names end up in file names.
bool IsPlainName(std::string const& name)
{
    if (name.empty())
        return false;
    // With no dots or slashes allowed, a name cannot point outside the "Atlas" folder. The cast is
    // needed because isalnum is undefined for negative char values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

}

// Returns 2 for missing arguments, 1 when any step or atlas failed and 0 otherwise.
int main(int argc, char** argv)
{
    std::map<std::string, std::string> args;
    // Arguments are read as pairs of flag and value. A last flag without a value is ignored, and a
    // repeated flag keeps its later value.
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    if (!args.contains("--atlases") || !args.contains("--bundle") || !args.contains("--resources")) {
        std::cerr << "usage: atlasgen --atlases atlases.json [--names STRING_SERVER.json] --bundle DIR --resources DIR\n";
        return 2;
    }
    auto const brief = ReadJson(args["--atlases"]);
    if (!brief || !brief->is_object()) {
        std::cerr << "atlasgen: " << args["--atlases"] << " is missing or not a JSON object\n";
        return 1;
    }
    if (TTF_Init() != 0) {
        std::cerr << "atlasgen: no font support\n";
        return 1;
    }
    // The values fill Fonts by position, so their order must stay title, label, small, symbol.
    PlaceholderArt::Fonts fonts {
        OpenFont("Noto Sans CJK KR", "Bold", 64),
        OpenFont("Noto Sans CJK KR", "Bold", 34),
        OpenFont("Noto Sans CJK KR", "Bold", 20),
        OpenFont("DejaVu Sans", "Bold", 40),
    };
    if (!fonts.title || !fonts.label || !fonts.small || !fonts.symbol) {
        std::cerr << "atlasgen: the fonts could not be opened\n";
        return 1;
    }
    PlaceholderArt const art(brief->value("PALETTE", Json::object()),
        args.contains("--names") ? CharacterNames(args["--names"]) : std::map<int, std::string> {}, fonts);
    int status = 0;
    int count = 0;
    // Each section of the brief goes to its own output folder; a section that is missing is
    // skipped.
    for (auto const& [section, folder] : { std::pair { "BUNDLE", args["--bundle"] }, std::pair { "RESOURCES", args["--resources"] } }) {
        auto const atlases = brief->find(section);
        if (atlases == brief->end())
            continue;
        for (auto const& [name, sprites] : atlases->items()) {
            // A fresh error for each atlas: its text is the sign of failure. One bad atlas sets
            // the exit status, but the others are still written.
            std::string error;
            if (!IsPlainName(name))
                error = "the atlas name '" + name + "' may hold only letters, digits and '_'";
            else if (!sprites.is_array())
                error = "the atlas " + name + " is not a list of sprites";
            else if (WriteAtlas(art, name, sprites, folder, error))
                ++count;
            if (!error.empty()) {
                std::cerr << "atlasgen: " << error << "\n";
                status = 1;
            }
        }
    }
    // The fonts must be closed before TTF_Quit. The art object still holds these pointers, so it
    // must not draw after this point.
    for (TTF_Font* font : { fonts.title, fonts.label, fonts.small, fonts.symbol })
        TTF_CloseFont(font);
    TTF_Quit();
    // The engine's font look-up loads fontconfig's configuration; the tool lets go of it before it ends.
    FcFini();
    if (status == 0)
        std::cout << "atlasgen: " << count << " atlases\n";
    return status;
}
