#include "engine/ui/CanvasRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool OutsideClip(Rect const& clip, Vec2 lo, Vec2 hi)
{
    return CanvasTraversal::OutsideClip(clip, lo, hi);
}

}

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
        Vec2 const scale = entry.world.LossyScale();
        GraphicContext const context { std::max(scale.x, scale.y) };
        bool const effects = entry.meshEffects;
        // A graphic that can say where its geometry lies is culled before it builds any (effects may move
        // vertices, so a graphic with one is built and culled afterwards).
        if (entry.clip && !effects) {
            if (auto const bounds = entry.graphic->GeometryBounds(context)) {
                Rect const& b = *bounds;
                Vec2 const corners[4] = { entry.world.Apply(b.Min()), entry.world.Apply({ b.x, b.y + b.height }), entry.world.Apply(b.Max()),
                    entry.world.Apply({ b.x + b.width, b.y }) };
                Vec2 lo = corners[0];
                Vec2 hi = corners[0];
                for (Vec2 c : corners) {
                    lo = { std::min(lo.x, c.x), std::min(lo.y, c.y) };
                    hi = { std::max(hi.x, c.x), std::max(hi.y, c.y) };
                }
                if (OutsideClip(*entry.clip, lo, hi))
                    continue;
            }
        }
        m_Mesh.Clear();
        entry.graphic->PopulateMesh(m_Mesh, context);
        if (effects)
            for (auto* effect : entry.graphic->GetSceneObject().GetComponents<MeshEffect>())
                if (effect->Enabled())
                    effect->ModifyMesh(m_Mesh);
        if (m_Mesh.indices.empty())
            continue;
        Color const tint = entry.graphic->Tint();
        Vec2 lo { std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
        Vec2 hi { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest() };
        for (auto& vertex : m_Mesh.vertices) {
            vertex.position = entry.world.Apply(vertex.position);
            vertex.color = { vertex.color.r * tint.r, vertex.color.g * tint.g, vertex.color.b * tint.b, vertex.color.a * tint.a * entry.alpha };
            lo = { std::min(lo.x, vertex.position.x), std::min(lo.y, vertex.position.y) };
            hi = { std::max(hi.x, vertex.position.x), std::max(hi.y, vertex.position.y) };
        }
        // Geometry wholly outside its mask (the lines of a long list scrolled out of view) is not drawn.
        if (entry.clip && OutsideClip(*entry.clip, lo, hi))
            continue;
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
