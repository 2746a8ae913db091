#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/CanvasTraversal.h"

#include <cstdint>
#include <unordered_map>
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
    // A graphic's mesh as last drawn, on screen, with everything it was built from.
    struct KeptMesh {
        Ref<Graphic> graphic;
        std::uint64_t changes { 0 };
        std::uint64_t unscoped { 0 };
        std::uint32_t version { 0 };
        Rect rect;
        Affine2 world;
        Color tint;
        float alpha { 0 };
        std::vector<UIVertex> vertices;
        std::vector<int> indices;
        Vec2 lo;
        Vec2 hi;
        std::uint64_t drawnFrame { 0 };
    };
    static bool Matches(KeptMesh const& kept, CanvasEntry const& entry);
    void Keep(KeptMesh& kept, CanvasEntry const& entry, Vec2 lo, Vec2 hi);

    UIMesh m_Mesh;
    std::size_t m_DrawCount { 0 };
    // Graphics that keep their meshes (Graphic::KeepsMesh), by address, each checked against its handle.
    std::unordered_map<Graphic const*, KeptMesh> m_Kept;
    std::uint64_t m_Frame { 0 };
};

}
