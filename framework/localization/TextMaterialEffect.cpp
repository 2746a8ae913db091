#include "framework/localization/TextMaterialEffect.h"

#include "engine/render/UIMesh.h"

#include <array>

namespace Varnock {

void TextMaterialEffect::ModifyMesh(engine::UIMesh& mesh)
{
    if (!m_Material || mesh.vertices.empty())
        return;
    TextMaterial const& material = *m_Material;
    struct Copy {
        engine::Vec2 offset;
        engine::Color color;
    };
    std::vector<Copy> copies;
    if (material.m_ShadowColor.a > 0)
        copies.push_back({ material.m_ShadowOffset, material.m_ShadowColor });
    if (material.m_OutlineColor.a > 0 && material.m_OutlineWidth > 0) {
        float const w = material.m_OutlineWidth;
        float const d = w * 0.7071f;
        for (engine::Vec2 offset : std::array<engine::Vec2, 8> { { { w, 0 }, { -w, 0 }, { 0, w }, { 0, -w }, { d, d }, { -d, d }, { d, -d }, { -d, -d } } })
            copies.push_back({ offset, material.m_OutlineColor });
    }
    if (copies.empty())
        return;
    // The copies go first so that the glyphs themselves are drawn on top of them. The glyph texture carries
    // the label's colour, so a copy tinted with the material colour keeps the glyph's coverage as its shape.
    engine::UIMesh const original = mesh;
    mesh.Clear();
    for (Copy const& copy : copies) {
        int const base = static_cast<int>(mesh.vertices.size());
        for (auto vertex : original.vertices) {
            vertex.position = { vertex.position.x + copy.offset.x, vertex.position.y + copy.offset.y };
            vertex.color = { copy.color.r, copy.color.g, copy.color.b, copy.color.a * vertex.color.a };
            mesh.vertices.push_back(vertex);
        }
        for (int index : original.indices)
            mesh.indices.push_back(base + index);
    }
    int const base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), original.vertices.begin(), original.vertices.end());
    for (int index : original.indices)
        mesh.indices.push_back(base + index);
}

}
