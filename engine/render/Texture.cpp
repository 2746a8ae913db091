#include "engine/render/Texture.h"

#include <SDL.h>

#include <atomic>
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

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface)
{
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted)
        return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(converted->w) * static_cast<std::size_t>(converted->h) * 4);
    SDL_LockSurface(converted);
    auto const* source = static_cast<std::uint8_t const*>(converted->pixels);
    std::size_t const row = static_cast<std::size_t>(converted->w) * 4;
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row, source + static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->pitch), row);
    SDL_UnlockSurface(converted);
    auto texture = std::make_shared<Texture>(converted->w, converted->h, std::move(pixels));
    SDL_FreeSurface(converted);
    return texture;
}

void Texture::Replace(int width, int height, std::vector<std::uint8_t> rgba)
{
    m_Width = width;
    m_Height = height;
    m_Pixels = std::move(rgba);
    ++m_Version;
}

}
