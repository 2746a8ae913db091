#include "engine/render/SoftwareSurface.h"

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace engine {

SoftwareSurface::SoftwareSurface(Vec2 screenSize)
    : m_Size(screenSize)
{
    int const width = std::max(1, static_cast<int>(screenSize.x));
    int const height = std::max(1, static_cast<int>(screenSize.y));
    // SDL's software blitters and fills have their fast paths for this layout.
    m_Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_Surface) {
        Log::Error("SDL_CreateRGBSurfaceWithFormat failed: ", SDL_GetError());
        return;
    }
    m_Renderer = SDL_CreateSoftwareRenderer(m_Surface);
    if (!m_Renderer) {
        Log::Error("SDL_CreateSoftwareRenderer failed: ", SDL_GetError());
        return;
    }
    m_Drawer = std::make_unique<SdlRenderer>(m_Renderer);
    m_Drawer->SetViewport({ 0, 0, width, height });
}

SoftwareSurface::~SoftwareSurface()
{
    m_Drawer.reset();
    if (m_Renderer)
        SDL_DestroyRenderer(m_Renderer);
    if (m_Surface)
        SDL_FreeSurface(m_Surface);
}

void SoftwareSurface::Render(Scene& scene)
{
    if (IsReady())
        m_Canvases.Draw(scene, *m_Drawer, m_Size);
}

void SoftwareSurface::Render(std::vector<CanvasEntry> const& entries)
{
    if (IsReady())
        m_Canvases.Draw(entries, *m_Drawer, m_Size);
}

Color SoftwareSurface::PixelAt(int x, int y) const
{
    if (!m_Surface || x < 0 || y < 0 || x >= m_Surface->w || y >= m_Surface->h)
        return Color::Clear();
    int const row = m_Surface->h - 1 - y;
    auto const* p = static_cast<std::uint8_t const*>(m_Surface->pixels) + row * m_Surface->pitch + x * 4;
    Uint32 pixel = 0;
    std::memcpy(&pixel, p, sizeof(pixel));
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(pixel, m_Surface->format, &r, &g, &b, &a);
    return { static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, static_cast<float>(a) / 255.f };
}

bool SoftwareSurface::SavePng(std::filesystem::path const& file, std::string* error) const
{
    if (!m_Surface) {
        if (error)
            *error = "no surface";
        return false;
    }
    if (IMG_SavePNG(m_Surface, file.string().c_str()) != 0) {
        if (error)
            *error = IMG_GetError();
        return false;
    }
    return true;
}

}
