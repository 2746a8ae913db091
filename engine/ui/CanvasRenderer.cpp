#include "engine/ui/CanvasRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <cmath>

namespace engine {

void CanvasRenderer::Draw(Scene& scene, Renderer& renderer, Vec2 screenSize)
{
    Draw(CanvasTraversal::Collect(scene), renderer, screenSize);
}

void CanvasRenderer::Draw(std::vector<CanvasEntry> const& entries, Renderer& renderer, Vec2 screenSize)
{
    renderer.BeginFrame(screenSize);
    m_DrawCount = 0;
    std::optional<Rect> currentClip;
    renderer.SetClip(std::nullopt);
    for (auto const& entry : entries) {
        if (entry.alpha <= 0)
            continue;
        if (entry.clip && (entry.clip->width <= 0 || entry.clip->height <= 0))
            continue;
        m_Mesh.Clear();
        Vec2 const scale = entry.world.LossyScale();
        GraphicContext const context { std::max(scale.x, scale.y) };
        entry.graphic->PopulateMesh(m_Mesh, context);
        for (auto* effect : entry.graphic->GetSceneObject().GetComponents<MeshEffect>())
            if (effect->Enabled())
                effect->ModifyMesh(m_Mesh);
        if (m_Mesh.indices.empty())
            continue;
        Color const tint = entry.graphic->Tint();
        for (auto& vertex : m_Mesh.vertices) {
            vertex.position = entry.world.Apply(vertex.position);
            vertex.color = { vertex.color.r * tint.r, vertex.color.g * tint.g, vertex.color.b * tint.b, vertex.color.a * tint.a * entry.alpha };
        }
        if (entry.clip != currentClip) {
            renderer.SetClip(entry.clip);
            currentClip = entry.clip;
        }
        renderer.DrawGeometry(entry.graphic->MainTexture(), m_Mesh.vertices, m_Mesh.indices);
        ++m_DrawCount;
    }
    renderer.SetClip(std::nullopt);
    renderer.EndFrame();
}

}
