#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <cstdint>

// Colours the vertices of the graphic on its object from ColorB (bottom or left) to ColorA (top or right),
// over the graphic's own colour.
class UIGradient : public engine::MeshEffect {
public:
    enum class kTYPE : std::int32_t { Vertical = 0, Horizontal = 1 };

    kTYPE GradientType { kTYPE::Vertical };
    engine::Color ColorA { 1, 1, 1, 1 };
    engine::Color ColorB { 1, 1, 1, 1 };

    float Vertex2Position(engine::UIVertex const& vertex) const;
    void ModifyMesh(engine::UIMesh& mesh) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("GradientType", &UIGradient::GradientType);
        type.Field("ColorA", &UIGradient::ColorA);
        type.Field("ColorB", &UIGradient::ColorB);
    }
};

constexpr auto EnumNameTable(UIGradient::kTYPE)
{
    using E = UIGradient::kTYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Vertical, "Vertical" }, { E::Horizontal, "Horizontal" } });
}
