#pragma once

#include "engine/core/Math.h"
#include "engine/ui/CanvasRenderer.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class Scene;
class SdlRenderer;

// A frame drawn with no display: SDL's software renderer on a surface in memory, the same drawing code the
// window uses. For screenshots and for tests that look at pixels.
class SoftwareSurface {
public:
    explicit SoftwareSurface(Vec2 screenSize);
    ~SoftwareSurface();

    SoftwareSurface(SoftwareSurface const&) = delete;
    SoftwareSurface& operator=(SoftwareSurface const&) = delete;

    bool IsReady() const { return m_Surface != nullptr && m_Renderer != nullptr; }
    Vec2 Size() const { return m_Size; }

    void Render(Scene& scene);
    void Render(std::vector<CanvasEntry> const& entries);

    // A pixel by screen position (origin bottom-left, y up), as 0..1 channels.
    Color PixelAt(int x, int y) const;
    // Writes the last frame; the reason on failure.
    bool SavePng(std::filesystem::path const& file, std::string* error = nullptr) const;

    CanvasRenderer& Canvases() { return m_Canvases; }

private:
    Vec2 m_Size;
    SDL_Surface* m_Surface { nullptr };
    SDL_Renderer* m_Renderer { nullptr };
    std::unique_ptr<SdlRenderer> m_Drawer;
    CanvasRenderer m_Canvases;
};

}
