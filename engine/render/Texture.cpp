#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace engine {

namespace {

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

// Copies a decoded surface into RGBA bytes, whatever its format; frees the surface.
std::shared_ptr<Texture> TakeSurface(SDL_Surface* surface, std::string* error)
{
    if (!surface) {
        if (error)
            *error = IMG_GetError();
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> const owned(surface, &SDL_FreeSurface);
    if (surface->w <= 0 || surface->h <= 0) {
        if (error)
            *error = "the image has no pixels";
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> const converted(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!converted) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(converted->w) * static_cast<std::size_t>(converted->h) * 4);
    SDL_LockSurface(converted.get());
    auto const* source = static_cast<std::uint8_t const*>(converted->pixels);
    std::size_t const row = static_cast<std::size_t>(converted->w) * 4;
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row, source + static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->pitch), row);
    SDL_UnlockSurface(converted.get());
    return std::make_shared<Texture>(converted->w, converted->h, std::move(pixels));
}

}

std::shared_ptr<Texture> Texture::Decode(std::span<std::byte const> bytes, std::string* error)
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
    return TakeSurface(IMG_Load_RW(stream, 1), error);
}

std::shared_ptr<Texture> Texture::Load(std::filesystem::path const& file, std::string* error)
{
    return TakeSurface(IMG_Load(file.string().c_str()), error);
}

void Texture::Replace(int width, int height, std::vector<std::uint8_t> rgba)
{
    m_Width = width;
    m_Height = height;
    m_Pixels = std::move(rgba);
    ++m_Version;
}

}
