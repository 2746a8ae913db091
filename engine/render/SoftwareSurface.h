#pragma once

#include "engine/core/Math.h"
#include "engine/ui/CanvasRenderer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Scene;

// A frame drawn with no display: SDL's software renderer on a surface in memory, the same drawing code the
// window uses. For screenshots and for tests that look at pixels.
class SoftwareSurface {
public:
    explicit SoftwareSurface(Vec2 screenSize);
    ~SoftwareSurface();

    SoftwareSurface(SoftwareSurface const&) = delete;
    SoftwareSurface& operator=(SoftwareSurface const&) = delete;

    bool IsReady() const { return m_Target != nullptr; }
    Vec2 Size() const { return m_Size; }

    void Render(Scene& scene);
    void Render(std::vector<CanvasEntry> const& entries);

    // A pixel by screen position (origin bottom-left, y up), as 0..1 channels.
    Color PixelAt(int x, int y) const;
    // Writes the last frame; the reason on failure.
    bool SavePng(std::filesystem::path const& file, std::string* error = nullptr) const;

    CanvasRenderer& Canvases() { return m_Canvases; }

private:
    // The surface, its software renderer and our drawer on it; null when SDL could not make them.
    struct Target;

    Vec2 m_Size;
    std::unique_ptr<Target> m_Target;
    CanvasRenderer m_Canvases;
};

}
