#pragma once

#include "engine/core/Math.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/CanvasTraversal.h"

#include <vector>

namespace engine {

class Renderer;
class Scene;

// Draws the scene's canvases through a renderer, graphic by graphic in traversal order, cutting each to
// the masks above it and fading it by its canvas groups.
class CanvasRenderer {
public:
    void Draw(Scene& scene, Renderer& renderer, Vec2 screenSize);
    void Draw(std::vector<CanvasEntry> const& entries, Renderer& renderer, Vec2 screenSize);

    std::size_t LastDrawCount() const { return m_DrawCount; }

private:
    UIMesh m_Mesh;
    std::size_t m_DrawCount { 0 };
};

}
