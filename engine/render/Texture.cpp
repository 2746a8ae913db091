/*
 * Keeps a picture in one of several forms and produces its RGBA pixels when they are asked for.
 * Decode and Load keep the image file's bytes, so ReleasePixels can drop the pixels and Pixels can
 * decode them again. Replace, ReplaceYuv and Clear set size, format and flags afresh and raise the
 * version; the latter two mark the pixels stale rather than compute them. Pixels settles both
 * kinds of postponed work, and EncodePng reads through it, so the released and stale flags have to
 * agree with the bytes and planes held.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// One counter serves all threads and starts at 1, so 0 is not handed out. Relaxed order is enough
// because the number has to be unique but publishes no other data.
std::uint64_t NextTextureId()
{
    static std::atomic<std::uint64_t> next { 1 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : m_Width(width)
    , m_Height(height)
    , m_Id(NextTextureId())
    , m_Pixels(std::move(rgba))
{
}

namespace {

// Copies a decoded surface into RGBA bytes, whatever its format; frees the surface. A surface without a
// palette or a colour key is converted straight into the texture's buffer, so a large image is held twice
// at most while it decodes (the surface and the pixels), not three times.
std::shared_ptr<Texture> TakeSurface(SDL_Surface* surface, std::string* error)
{
    if (!surface) {
        if (error)
            *error = IMG_GetError();
        return nullptr;
    }
    // Owns the surface from here on, so each early return below frees it.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> owned(surface, &SDL_FreeSurface);
    if (surface->w <= 0 || surface->h <= 0) {
        if (error)
            *error = "the image has no pixels";
        return nullptr;
    }
    std::size_t const row = static_cast<std::size_t>(surface->w) * 4;
    std::vector<std::uint8_t> pixels;
    if (!surface->format->palette && !SDL_HasColorKey(surface)) {
        pixels.resize(row * static_cast<std::size_t>(surface->h));
        SDL_LockSurface(surface);
        int const converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
            SDL_PIXELFORMAT_RGBA32, pixels.data(), static_cast<int>(row));
        SDL_UnlockSurface(surface);
        if (converted == 0)
            return std::make_shared<Texture>(surface->w, surface->h, std::move(pixels));
        // Swapping with an empty vector gives the memory back, where clear() would keep it, before
        // the fallback below makes another surface.
        std::vector<std::uint8_t>().swap(pixels);
    }
    // Palettes and colour keys (a key becomes transparency) go through SDL's surface conversion.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> const converted(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    // The source surface goes before the pixel buffer grows, which keeps this path at two copies
    // as well. The surface pointer dangles from here on, so sizes are read from the converted one.
    owned.reset();
    if (!converted) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    pixels.resize(row * static_cast<std::size_t>(converted->h));
    SDL_LockSurface(converted.get());
    auto const* source = static_cast<std::uint8_t const*>(converted->pixels);
    // Copied row by row because SDL may pad a surface's rows: its pitch can exceed width * 4,
    // while the texture's rows are packed.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row, source + static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->pitch), row);
    SDL_UnlockSurface(converted.get());
    return std::make_shared<Texture>(converted->w, converted->h, std::move(pixels));
}

}

namespace {

// Decodes without keeping the bytes, so Pixels can call it to restore a released image without
// another copy of the file. The upper limit is there because SDL takes the length as an int.
std::shared_ptr<Texture> DecodeBytes(std::span<std::byte const> bytes, std::string* error)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        if (error)
            *error = bytes.empty() ? "no bytes" : "too large";
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    // The stream reads straight from the caller's bytes, which need to live until this call
    // returns. The 1 makes SDL_image close the stream, and a failed load arrives in TakeSurface as
    // null.
    return TakeSurface(IMG_Load_RW(stream, 1), error);
}

}

std::shared_ptr<Texture> Texture::Decode(std::span<std::byte const> bytes, std::string* error)
{
    return Decode(std::vector<std::byte>(bytes.begin(), bytes.end()), error);
}

// The bytes move into the texture after a successful decode, so on failure the caller's vector is
// left as it was. Holding them in m_Encoded is what allows ReleasePixels to work.
std::shared_ptr<Texture> Texture::Decode(std::vector<std::byte>&& bytes, std::string* error)
{
    auto texture = DecodeBytes(bytes, error);
    if (texture)
        texture->m_Encoded = std::make_shared<std::vector<std::byte> const>(std::move(bytes));
    return texture;
}

std::shared_ptr<Texture> Texture::Load(std::filesystem::path const& file, std::string* error)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        if (error)
            *error = "cannot open " + file.string();
        return nullptr;
    }
    std::error_code sizeError;
    auto const size = std::filesystem::file_size(file, sizeError);
    std::vector<std::byte> bytes;
    if (!sizeError && size <= static_cast<std::uintmax_t>(INT_MAX)) {
        bytes.resize(static_cast<std::size_t>(size));
        stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Trims to what was really read, in case the file became shorter after its size was asked.
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    } else {
        std::vector<char> const read((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        auto const view = std::as_bytes(std::span(read));
        bytes.assign(view.begin(), view.end());
    }
    return Decode(std::move(bytes), error);
}

// Needs the file's bytes to restore from, so it returns early for textures made any other way. The
// version stays put because the pixels will come back the same, but a reference obtained from
// Pixels earlier now sees an empty vector.
void Texture::ReleasePixels() const
{
    if (!m_Encoded || m_Format != kFORMAT::Rgba || m_PixelsReleased)
        return;
    std::vector<std::uint8_t>().swap(m_Pixels);
    m_PixelsReleased = true;
}

namespace {

// An SDL stream that appends whatever is written to a string.
SDL_RWops* StringWriter(std::string& out)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size()); };
    stream->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // The encoder only asks where it stands; nothing is rewritten.
        auto const size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? size : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, void const* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<char const*>(data), size * count);
        // SDL counts objects here, not bytes: a write of size 4 and count 10 appends 40 bytes and
        // returns 10.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}

std::string Texture::EncodePng(std::string* error) const
{
    std::vector<std::uint8_t> const& rgba = Pixels();
    // Guards the surface below, which would read past a buffer shorter than its size implies: 2 x
    // 2 pixels need 16 bytes.
    if (m_Width <= 0 || m_Height <= 0 || rgba.size() < static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4) {
        if (error)
            *error = "the picture has no pixels";
        return {};
    }
    // The surface points into the texture's own pixels without copying them, and freeing it leaves
    // them alone. The const_cast is there for SDL's signature, since encoding just reads.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> const surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), m_Width, m_Height, 32, m_Width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!surface) {
        if (error)
            *error = SDL_GetError();
        return {};
    }
    std::string png;
    SDL_RWops* stream = StringWriter(png);
    // The 1 hands the stream over to be closed by the encoder. On failure an empty string is
    // returned, not the part already written to png.
    if (!stream || IMG_SavePNG_RW(surface.get(), stream, 1) != 0) {
        if (error)
            *error = stream ? IMG_GetError() : SDL_GetError();
        return {};
    }
    return png;
}

// Dropping m_Encoded matters: with the old file's bytes still held, a later release would bring
// the old image back. The raised version tells renderers to upload again.
void Texture::Replace(int width, int height, std::vector<std::uint8_t> rgba)
{
    m_Width = width;
    m_Height = height;
    m_Format = kFORMAT::Rgba;
    m_Pixels = std::move(rgba);
    m_PixelsStale = false;
    m_Encoded.reset();
    m_PixelsReleased = false;
    m_Transparent = false;
    for (auto& plane : m_Planes)
        plane = {};
    ++m_Version;
}

void Texture::ReplaceYuv(int width, int height, Planes const& planes)
{
    m_Width = width;
    m_Height = height;
    // Old RGBA pixels are emptied on the switch to YUV, so HoldsPixels does not report them.
    // Between YUV pictures the buffer stays, to be reused by the next conversion.
    if (m_Format != kFORMAT::Yuv420)
        m_Pixels = {};
    m_Format = kFORMAT::Yuv420;
    m_Encoded.reset();
    m_PixelsReleased = false;
    for (std::size_t p = 0; p < planes.size(); ++p)
        m_Planes[p].assign(planes[p].begin(), planes[p].end());
    m_PixelsStale = true;
    m_Transparent = false;
    ++m_Version;
}

// Stale and transparent together make Pixels fill in zeros on the first ask, without looking at
// the planes.
void Texture::Clear(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_Format = kFORMAT::Rgba;
    m_Pixels = {};
    m_PixelsStale = true;
    m_Encoded.reset();
    m_PixelsReleased = false;
    m_Transparent = true;
    for (auto& plane : m_Planes)
        plane = {};
    ++m_Version;
}

namespace {

struct ScalerDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// Rows padded to 64 bytes, with a spare row: swscale's vector code reads and writes whole blocks past the
// end of a row.
struct PaddedPlane {
    std::vector<std::uint8_t> bytes;
    int stride { 0 };

    void Shape(int rowBytes, int rows)
    {
        // Rounds up to the next multiple of 64: 100 bytes give 128, and 64 stay 64.
        stride = (rowBytes + 63) / 64 * 64;
        bytes.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows + 1));
    }
};

// The conversion the video decoder made before pictures stayed YUV, so that drawn pixels do not change.
void YuvToRgba(int width, int height, Texture::Planes const& planes, std::vector<std::uint8_t>& rgba)
{
    // Zeros come first, so planes that are too short or a missing scaler leave transparent black
    // of the full size. Negative sizes count as 0, as the cast would otherwise make them huge.
    rgba.assign(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4, 0);
    // Odd sizes round up so that the last column or row still has chroma: a width of 5 gives 3.
    int const chromaWidth = (width + 1) / 2;
    int const chromaHeight = (height + 1) / 2;
    int const widths[3] = { width, chromaWidth, chromaWidth };
    int const heights[3] = { height, chromaHeight, chromaHeight };
    for (int p = 0; p < 3; ++p)
        if (width <= 0 || height <= 0 || planes[static_cast<std::size_t>(p)].size() < static_cast<std::size_t>(widths[p]) * static_cast<std::size_t>(heights[p]))
            return;
    // Each thread has its own scaler and buffers, which last from one picture to the next, so
    // repeated pictures of one size set up nothing anew.
    thread_local std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    thread_local std::array<PaddedPlane, 4> scratch;
    // swscale either returns the context it was given or frees it and makes another. Ownership is
    // released first so that the pointer is not freed twice.
    scaler.reset(sws_getCachedContext(scaler.release(), width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGBA,
        SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return;
    std::uint8_t const* source[4] = {};
    int sourceStrides[4] = {};
    for (int p = 0; p < 3; ++p) {
        auto& padded = scratch[static_cast<std::size_t>(p)];
        padded.Shape(widths[p], heights[p]);
        auto const* from = planes[static_cast<std::size_t>(p)].data();
        for (int y = 0; y < heights[p]; ++y)
            std::memcpy(padded.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(padded.stride),
                from + static_cast<std::size_t>(y) * static_cast<std::size_t>(widths[p]), static_cast<std::size_t>(widths[p]));
        source[p] = padded.bytes.data();
        sourceStrides[p] = padded.stride;
    }
    auto& out = scratch[3];
    out.Shape(width * 4, height);
    std::uint8_t* const target[4] = { out.bytes.data(), nullptr, nullptr, nullptr };
    int const targetStrides[4] = { out.stride, 0, 0, 0 };
    sws_scale(scaler.get(), source, sourceStrides, 0, height, target, targetStrides);
    auto const row = static_cast<std::size_t>(width) * 4;
    // Drops the padding again: at width 100 each row moves 400 bytes out of a stride of 448.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row, out.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.stride), row);
}

}

// Const for callers, yet it fills the mutable buffer and clears the flags, so the work is done
// once per change. A released texture has its encoded bytes, because whatever resets m_Encoded
// also clears the released flag. If decoding fails or gives another size, zeros of the expected
// length stand in, so readers can still count on width * height * 4 bytes.
std::vector<std::uint8_t> const& Texture::Pixels() const
{
    if (m_PixelsReleased) {
        // The same bytes decode to the same pixels.
        if (auto again = DecodeBytes(*m_Encoded, nullptr); again && again->m_Width == m_Width && again->m_Height == m_Height)
            m_Pixels = std::move(again->m_Pixels);
        else
            m_Pixels.assign(static_cast<std::size_t>(std::max(0, m_Width)) * static_cast<std::size_t>(std::max(0, m_Height)) * 4, 0);
        m_PixelsReleased = false;
    }
    if (m_PixelsStale) {
        if (m_Transparent)
            m_Pixels.assign(static_cast<std::size_t>(std::max(0, m_Width)) * static_cast<std::size_t>(std::max(0, m_Height)) * 4, 0);
        else
            YuvToRgba(m_Width, m_Height, m_Planes, m_Pixels);
        m_PixelsStale = false;
    }
    return m_Pixels;
}

}
