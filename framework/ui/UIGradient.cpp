/*
 * Tints mesh vertices by their place along one axis. The lowest and highest positions set the
 * range, each vertex's share of it blends ColorB towards ColorA, and the result multiplies the
 * colour already there.
 */
#include "framework/ui/UIGradient.h"

#include "engine/render/UIMesh.h"

#include <algorithm>

float UIGradient::Vertex2Position(engine::UIVertex const& vertex) const
{
    return GradientType == kTYPE::Vertical ? vertex.position.y : vertex.position.x;
}

void UIGradient::ModifyMesh(engine::UIMesh& mesh)
{
    // minmax needs at least one element.
    if (mesh.vertices.empty())
        return;
    auto const [low, high] = std::ranges::minmax(mesh.vertices, {}, [this](engine::UIVertex const& v) { return Vertex2Position(v); });
    float const min = Vertex2Position(low);
    float const range = Vertex2Position(high) - min;
    for (engine::UIVertex& vertex : mesh.vertices) {
        // A mesh without extent along the gradient (a line, a point) takes the start colour.
        float const t = range > 0 ? std::clamp((Vertex2Position(vertex) - min) / range, 0.f, 1.f) : 0.f;
        // With positions from 10 to 30, a vertex at 15 has t = 0.25, so a red of 0 in ColorB and 1
        // in ColorA gives 0.25.
        engine::Color const blend { ColorB.r + (ColorA.r - ColorB.r) * t, ColorB.g + (ColorA.g - ColorB.g) * t,
            ColorB.b + (ColorA.b - ColorB.b) * t, ColorB.a + (ColorA.a - ColorB.a) * t };
        engine::Color& c = vertex.color;
        c = { c.r * blend.r, c.g * blend.g, c.b * blend.b, c.a * blend.a };
    }
}
