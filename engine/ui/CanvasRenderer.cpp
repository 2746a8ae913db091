/*
 * Turns the collected canvas entries into draw calls, in the order given, within one BeginFrame
 * and EndFrame pair. An entry is drawn from its kept mesh if nothing that went into it has
 * changed; otherwise its mesh is built in the graphic's own space, altered by effects, then moved
 * to the screen and coloured. One scratch mesh serves all builds, so a result that must last is
 * copied into the kept entry. Clipping is tested afresh each frame and is not part of what is
 * kept.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Shares the traversal's margin of 2: with a clip starting at x = 100, a box ending at 98 still
// counts as inside.
bool OutsideClip(Rect const& clip, Vec2 lo, Vec2 hi)
{
    return CanvasTraversal::OutsideClip(clip, lo, hi);
}

// Frames a kept mesh outlives the last frame its graphic was drawn in.
constexpr std::uint64_t kKEEP_FRAMES = 120;

bool SameMatrix(Affine2 const& a, Affine2 const& b)
{
    return a.a == b.a && a.b == b.b && a.tx == b.tx && a.c == b.c && a.d == b.d && a.ty == b.ty;
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}

// Whatever is baked into the kept vertices has to be compared here and recorded in Keep. The
// comparisons are exact, as a needless mismatch costs only a rebuild.
bool CanvasRenderer::Matches(KeptMesh const& kept, CanvasEntry const& entry)
{
    Graphic const& graphic = *entry.graphic;
    return kept.graphic.Get() == &graphic && kept.changes == graphic.GetSceneObject().SubtreeChanges()
        && kept.unscoped == StateChanges::UnscopedGeneration() && kept.version == graphic.MeshVersion() && kept.rect == graphic.LocalRect()
        && SameMatrix(kept.world, entry.world) && SameColor(kept.tint, graphic.Tint()) && kept.alpha == entry.alpha;
}

// Expects m_Mesh already in screen space with its final colours, and copies it because the next
// graphic built overwrites it.
void CanvasRenderer::Keep(KeptMesh& kept, CanvasEntry const& entry, Vec2 lo, Vec2 hi)
{
    Graphic& graphic = *entry.graphic;
    kept.graphic = Ref<Graphic>(&graphic);
    kept.changes = graphic.GetSceneObject().SubtreeChanges();
    kept.unscoped = StateChanges::UnscopedGeneration();
    kept.version = graphic.MeshVersion();
    kept.rect = graphic.LocalRect();
    kept.world = entry.world;
    kept.tint = graphic.Tint();
    kept.alpha = entry.alpha;
    kept.vertices.assign(m_Mesh.vertices.begin(), m_Mesh.vertices.end());
    kept.indices.assign(m_Mesh.indices.begin(), m_Mesh.indices.end());
    kept.lo = lo;
    kept.hi = hi;
    kept.drawnFrame = m_Frame;
}

void CanvasRenderer::Draw(Scene& scene, Renderer& renderer, Vec2 screenSize)
{
    Draw(CanvasTraversal::Collect(scene), renderer, screenSize);
}

void CanvasRenderer::Draw(std::vector<CanvasEntry> const& entries, Renderer& renderer, Vec2 screenSize)
{
    renderer.BeginFrame(screenSize);
    ++m_Frame;
    m_DrawCount = 0;
    // Mirrors the clip the renderer holds, so both start as none and SetClip is called only when
    // the clip differs from the last drawn entry's.
    std::optional<Rect> currentClip;
    renderer.SetClip(std::nullopt);
    auto draw = [&](CanvasEntry const& entry, std::span<UIVertex const> vertices, std::span<int const> indices) {
        if (entry.clip != currentClip) {
            renderer.SetClip(entry.clip);
            currentClip = entry.clip;
        }
        // The texture is asked for at each draw, so a kept mesh is drawn with the current one.
        renderer.DrawGeometry(entry.graphic->MainTexture(), vertices, indices);
        ++m_DrawCount;
    };
    for (auto const& entry : entries) {
        if (entry.alpha <= 0)
            continue;
        // Masks that do not overlap intersect to a size of zero. The margin in OutsideClip would
        // still let geometry near such a clip through.
        if (entry.clip && (entry.clip->width <= 0 || entry.clip->height <= 0))
            continue;
        bool const effects = entry.meshEffects;
        // A mesh built for a graphic that has not changed since, in the same place, is drawn as it was.
        KeptMesh* kept = nullptr;
        if (!effects && entry.graphic->KeepsMesh()) {
            // A first lookup makes a blank entry, whose empty handle cannot match.
            kept = &m_Kept[entry.graphic];
            if (Matches(*kept, entry)) {
                // Stamped even when the clip hides the mesh, so scrolling back needs no rebuild.
                // One last stamped in frame 130 survives the sweep at 240 and goes at 360.
                kept->drawnFrame = m_Frame;
                if (!kept->indices.empty() && !(entry.clip && OutsideClip(*entry.clip, kept->lo, kept->hi)))
                    draw(entry, kept->vertices, kept->indices);
                continue;
            }
            // If culling below skips the rebuild, the entry stays without a graphic and the next
            // sweep drops it.
            kept->graphic.Reset();
        }
        Vec2 const scale = entry.world.LossyScale();
        GraphicContext const context { std::max(scale.x, scale.y) };
        // A graphic that can say where its geometry lies is culled before it builds any (effects may move
        // vertices, so a graphic with one is built and culled afterwards).
        if (entry.clip && !effects) {
            if (auto const bounds = entry.graphic->GeometryBounds(context)) {
                Rect const& b = *bounds;
                // All four corners are needed under rotation: a square turned by 45 degrees has
                // its Min and Max corners on one vertical line, which alone would give a box of no
                // width.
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
        // Effects run before the world matrix is applied, each on what the one before it left.
        if (effects)
            for (auto* effect : entry.graphic->GetSceneObject().GetComponents<MeshEffect>())
                if (effect->Enabled())
                    effect->ModifyMesh(m_Mesh);
        Color const tint = entry.graphic->Tint();
        // Starts inside out so that the first vertex sets both ends. A mesh without indices is
        // skipped before these are tested against a clip.
        Vec2 lo { std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
        Vec2 hi { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest() };
        for (auto& vertex : m_Mesh.vertices) {
            vertex.position = entry.world.Apply(vertex.position);
            // Vertex, tint and group alpha multiply: three times 0.5 gives 0.125.
            vertex.color = { vertex.color.r * tint.r, vertex.color.g * tint.g, vertex.color.b * tint.b, vertex.color.a * tint.a * entry.alpha };
            lo = { std::min(lo.x, vertex.position.x), std::min(lo.y, vertex.position.y) };
            hi = { std::max(hi.x, vertex.position.x), std::max(hi.y, vertex.position.y) };
        }
        // Comes before the two skips below, so that an empty or clipped mesh is kept too and not
        // built again next frame.
        if (kept)
            Keep(*kept, entry, lo, hi);
        if (m_Mesh.indices.empty())
            continue;
        // Geometry wholly outside its mask (the lines of a long list scrolled out of view) is not drawn.
        if (entry.clip && OutsideClip(*entry.clip, lo, hi))
            continue;
        draw(entry, m_Mesh.vertices, m_Mesh.indices);
    }
    renderer.SetClip(std::nullopt);
    renderer.EndFrame();
    // Meshes of graphics that have gone or have not been drawn for a while are let go.
    if (m_Frame % kKEEP_FRAMES == 0)
        std::erase_if(m_Kept, [&](auto const& kept) { return !kept.second.graphic || m_Frame - kept.second.drawnFrame > kKEEP_FRAMES; });
}

}
