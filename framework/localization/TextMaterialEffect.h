#pragma once

#include "framework/localization/TextMaterial.h"

#include "engine/ui/Graphic.h"

#include <memory>

namespace Varnock {

// The material of the label on its object: shadow and outline copies of the glyphs drawn beneath them.
// A shared material is the preset itself; an independent one is the label's own copy.
class TextMaterialEffect : public engine::MeshEffect {
public:
    std::shared_ptr<TextMaterial const> const& SharedMaterial() const { return m_Material; }
    void SetSharedMaterial(std::shared_ptr<TextMaterial const> material) { m_Material = std::move(material); }
    void SetOwnMaterial(TextMaterial const& material) { m_Material = std::make_shared<TextMaterial const>(material); }

    void ModifyMesh(engine::UIMesh& mesh) override;

private:
    std::shared_ptr<TextMaterial const> m_Material;
};

}
