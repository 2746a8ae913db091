/*
 * Builds a 32-bit surface in memory, a software renderer on it and a drawer over that, then lets
 * m_Canvases draw a scene or a list of entries through them. The constructor stores the target
 * once all three exist, so one null check on m_Target covers drawing, reading and saving. After a
 * failed setup Render does nothing, PixelAt answers clear and SavePng returns false.
 */
#include "engine/render/SoftwareSurface.h"

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace engine {

struct SoftwareSurface::Target {
    SDL_Surface* surface { nullptr };
    SDL_Renderer* renderer { nullptr };
    std::unique_ptr<SdlRenderer> drawer;

    Target() = default;
    Target(Target const&) = delete;
    Target& operator=(Target const&) = delete;
    // Goes in reverse order of creation, since the drawer uses the renderer and the renderer
    // writes into the surface. The null checks serve a target that the constructor abandoned half
    // built.
    ~Target()
    {
        drawer.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
};

SoftwareSurface::SoftwareSurface(Vec2 screenSize)
    : m_Size(screenSize)
{
    // Fractions are cut off and the result is at least 1: 800.9 gives 800 and 0 gives 1. m_Size
    // keeps the size as passed.
    int const width = std::max(1, static_cast<int>(screenSize.x));
    int const height = std::max(1, static_cast<int>(screenSize.y));
    auto target = std::make_unique<Target>();
    // SDL's software blitters and fills have their fast paths for this layout.
    target->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target->surface) {
        Log::Error("SDL_CreateRGBSurfaceWithFormat failed: ", SDL_GetError());
        return;
    }
    target->renderer = SDL_CreateSoftwareRenderer(target->surface);
    if (!target->renderer) {
        Log::Error("SDL_CreateSoftwareRenderer failed: ", SDL_GetError());
        return;
    }
    target->drawer = std::make_unique<SdlRenderer>(target->renderer);
    target->drawer->SetViewport({ 0, 0, width, height });
    m_Target = std::move(target);
}

SoftwareSurface::~SoftwareSurface() = default;

void SoftwareSurface::Render(Scene& scene)
{
    if (IsReady())
        m_Canvases.Draw(scene, *m_Target->drawer, m_Size);
}

void SoftwareSurface::Render(std::vector<CanvasEntry> const& entries)
{
    if (IsReady())
        m_Canvases.Draw(entries, *m_Target->drawer, m_Size);
}

Color SoftwareSurface::PixelAt(int x, int y) const
{
    SDL_Surface const* surface = m_Target ? m_Target->surface : nullptr;
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return Color::Clear();
    // Surface rows run from the top while y counts from the bottom: at height 720, y = 0 reads row
    // 719.
    int const row = surface->h - 1 - y;
    auto const* p = static_cast<std::uint8_t const*>(surface->pixels) + row * surface->pitch + x * 4;
    Uint32 pixel = 0;
    std::memcpy(&pixel, p, sizeof(pixel));
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return { static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, static_cast<float>(a) / 255.f };
}

bool SoftwareSurface::SavePng(std::filesystem::path const& file, std::string* error) const
{
    if (!m_Target) {
        if (error)
            *error = "no surface";
        return false;
    }
    if (IMG_SavePNG(m_Target->surface, file.string().c_str()) != 0) {
        if (error)
            *error = IMG_GetError();
        return false;
    }
    return true;
}

}
