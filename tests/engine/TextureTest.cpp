/*
 * Checks how a Texture takes in pictures and hands them back as RGBA bytes through Pixels(). YUV
 * planes, raw RGBA, a cleared size and encoded image files go in, and a new picture must drop what
 * the previous one left behind. Version() has to rise when a YUV picture or a clear changes the
 * content, and stay put when pixels are merely released. ReleasePixels() followed by Pixels()
 * decodes again for textures made from image files, while others keep their bytes.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using engine::Texture;

// A picture of one colour in 4:2:0 planes.
Texture::Planes Flat(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v)
{
    // Each chroma sample covers a 2x2 block and a partial block still needs one: 5x3 gives 15 luma
    // bytes and 3 * 2 = 6 in each chroma plane.
    auto const chroma = static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>((height + 1) / 2);
    return { std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), y),
        std::vector<std::uint8_t>(chroma, u), std::vector<std::uint8_t>(chroma, v) };
}

TEST(Texture, AYuvPictureReadsBackAsBt601Rgba)
{
    struct Case {
        char const* name;
        std::uint8_t y, u, v;
        int r, g, b;
    };
    // Limited-range BT.601: 16 is black, 235 white; these are the primaries of a colour-bar chart.
    Case const cases[] = {
        { "black", 16, 128, 128, 0, 0, 0 },
        { "white", 235, 128, 128, 255, 255, 255 },
        { "red", 81, 90, 240, 255, 0, 0 },
        { "green", 145, 54, 34, 0, 255, 0 },
        { "blue", 41, 240, 110, 0, 0, 255 },
    };
    for (auto const& c : cases) {
        // An odd size: the chroma planes round up.
        Texture texture(1, 1, std::vector<std::uint8_t>(4, 0));
        std::uint32_t const before = texture.Version();
        texture.ReplaceYuv(5, 3, Flat(5, 3, c.y, c.u, c.v));
        EXPECT_EQ(texture.Format(), Texture::kFORMAT::Yuv420) << c.name;
        EXPECT_GT(texture.Version(), before) << c.name;
        ASSERT_EQ(texture.Pixels().size(), 5u * 3u * 4u) << c.name;
        for (std::size_t at = 0; at < texture.Pixels().size(); at += 4) {
            auto const* p = &texture.Pixels()[at];
            // Eight-bit YUV cannot hit the primaries exactly, hence the tolerance. For red, 1.164
            // * (81 - 16) + 1.596 * (240 - 128) is about 254.4, not 255.
            EXPECT_LE(std::abs(p[0] - c.r), 3) << c.name;
            EXPECT_LE(std::abs(p[1] - c.g), 3) << c.name;
            EXPECT_LE(std::abs(p[2] - c.b), 3) << c.name;
            EXPECT_EQ(p[3], 255) << c.name;
        }
    }
}

TEST(Texture, EachNewPictureReplacesTheLastWhateverItsForm)
{
    Texture texture(2, 2, std::vector<std::uint8_t>(16, 7));
    texture.ReplaceYuv(2, 2, Flat(2, 2, 16, 128, 128));
    // Reading here matters: it gives the texture an RGBA form of the black picture, which the
    // white one must then replace rather than reuse.
    EXPECT_EQ(texture.Pixels()[0], 0);
    texture.ReplaceYuv(2, 2, Flat(2, 2, 235, 128, 128));
    EXPECT_EQ(texture.Pixels()[0], 255) << "the RGBA form of the previous picture was kept";

    // Planes too short for the size are no picture: transparent black, never a read past their end.
    texture.ReplaceYuv(4, 4, Flat(2, 2, 235, 128, 128));
    EXPECT_EQ(texture.Pixels(), std::vector<std::uint8_t>(64, 0));

    // A clear texture holds no pixels until they are read, then reads as transparent black of its size.
    std::uint32_t const beforeClear = texture.Version();
    texture.Clear(3, 2);
    EXPECT_TRUE(texture.IsTransparent());
    EXPECT_GT(texture.Version(), beforeClear);
    EXPECT_EQ(texture.Pixels(), std::vector<std::uint8_t>(24, 0));
    texture.ReplaceYuv(2, 2, Flat(2, 2, 235, 128, 128));
    EXPECT_FALSE(texture.IsTransparent());
    EXPECT_EQ(texture.Pixels()[0], 255);

    // Going back to RGBA has to empty the planes as well, or they would describe a picture the
    // texture no longer has.
    texture.Replace(1, 1, { 1, 2, 3, 4 });
    EXPECT_EQ(texture.Format(), Texture::kFORMAT::Rgba);
    EXPECT_EQ(texture.Pixels(), (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
    EXPECT_TRUE(texture.YuvPlanes()[0].empty());
}

// A 3x2 picture of distinct colours, alpha included where the format has it, as a PNG file's bytes written
// from a surface of that pixel format (so the file is RGBA, RGB or indexed).
std::vector<std::byte> PngOfFormat(Uint32 format, std::vector<SDL_Color> const& colours)
{
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> const surface(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, format), &SDL_FreeSurface);
    if (!surface)
        return {};
    if (surface->format->palette) {
        SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
        // Rows are pitch bytes apart, which can be more than the three pixels: with a pitch of 4,
        // pixel 4 (row 1, column 1) lies at offset 5.
        for (int i = 0; i < 6; ++i)
            static_cast<Uint8*>(surface->pixels)[(i / 3) * surface->pitch + i % 3] = static_cast<Uint8>(i);
    } else {
        for (int i = 0; i < 6; ++i) {
            SDL_Rect const pixel { i % 3, i / 3, 1, 1 };
            auto const& c = colours[static_cast<std::size_t>(i)];
            // SDL_MapRGBA drops the alpha for a format without it, which is why the RGB case later
            // expects 255.
            SDL_FillRect(surface.get(), &pixel, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
        }
    }
    std::vector<std::byte> buffer(4096);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The last argument 0 leaves the stream open after saving, because its position is still
    // needed for the length. An empty result tells the caller that a step failed.
    if (!stream || IMG_SavePNG_RW(surface.get(), stream, 0) != 0) {
        if (stream)
            SDL_RWclose(stream);
        return {};
    }
    // The write position is the length of the PNG, so it must be read before the stream is closed;
    // the unused tail of the buffer is cut off.
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return buffer;
}

TEST(Texture, AFileOfEveryPixelFormatDecodesToItsRgba)
{
    // Blue has alpha 0 and must still come back as blue: decoding may neither premultiply nor
    // blank colours by their alpha.
    std::vector<SDL_Color> const colours { { 255, 0, 0, 255 }, { 0, 255, 0, 128 }, { 0, 0, 255, 0 }, { 10, 20, 30, 255 }, { 200, 100, 50, 64 },
        { 255, 255, 255, 255 } };
    struct Case {
        char const* name;
        Uint32 format;
        bool hasAlpha;
    };
    Case const cases[] = {
        { "RGBA", SDL_PIXELFORMAT_RGBA32, true },
        { "BGRA", SDL_PIXELFORMAT_ARGB8888, true },
        { "RGB", SDL_PIXELFORMAT_RGB24, false },
        { "indexed with transparency", SDL_PIXELFORMAT_INDEX8, true },
    };
    for (auto const& c : cases) {
        auto bytes = PngOfFormat(c.format, colours);
        ASSERT_FALSE(bytes.empty()) << c.name << ": " << SDL_GetError();
        std::string error;
        auto const texture = Texture::Decode(std::move(bytes), &error);
        ASSERT_NE(texture, nullptr) << c.name << ": " << error;
        ASSERT_EQ(texture->Width(), 3) << c.name;
        ASSERT_EQ(texture->Height(), 2) << c.name;
        std::vector<std::uint8_t> expected;
        for (auto const& colour : colours)
            expected.insert(expected.end(), { colour.r, colour.g, colour.b, c.hasAlpha ? colour.a : Uint8 { 255 } });
        EXPECT_EQ(texture->Pixels(), expected) << c.name;
        // The kept file bytes decode to the same pixels once they are let go.
        texture->ReleasePixels();
        EXPECT_FALSE(texture->HoldsPixels()) << c.name;
        EXPECT_EQ(texture->Pixels(), expected) << c.name;
    }
}

TEST(Texture, AnImageLetGoAfterUploadDecodesToTheSamePixelsAgain)
{
    std::filesystem::path const file = std::filesystem::path(CINESTORY_RESOURCE_DIR) / "Atlases/Gallery/GalleryAtlas.png";
    std::string error;
    auto const loaded = Texture::Load(file, &error);
    ASSERT_NE(loaded, nullptr) << error;
    std::ifstream stream(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> const bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    auto const decoded = Texture::Decode(std::as_bytes(std::span(bytes)));
    ASSERT_NE(decoded, nullptr);
    std::vector<std::uint8_t> const original = decoded->Pixels();
    EXPECT_EQ(loaded->Pixels(), original) << "loading a file and decoding its bytes agree";

    std::uint32_t const version = decoded->Version();
    decoded->ReleasePixels();
    EXPECT_FALSE(decoded->HoldsPixels());
    EXPECT_EQ(decoded->Version(), version) << "nothing to upload again";
    // Reading after the release decodes the kept bytes again, and from then on the pixels are held
    // once more.
    EXPECT_EQ(decoded->Pixels(), original);
    EXPECT_TRUE(decoded->HoldsPixels());

    // Pixels that came from elsewhere have nothing to come back from: they stay.
    decoded->Replace(1, 1, { 1, 2, 3, 4 });
    decoded->ReleasePixels();
    EXPECT_TRUE(decoded->HoldsPixels());
    // Getting the atlas back here would mean Replace had left the old file bytes in place.
    EXPECT_EQ(decoded->Pixels(), (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
    Texture made(1, 1, { 5, 6, 7, 8 });
    made.ReleasePixels();
    EXPECT_EQ(made.Pixels(), (std::vector<std::uint8_t> { 5, 6, 7, 8 }));
}

}
