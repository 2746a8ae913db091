#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/StateChanges.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace engine {

class Texture;
struct UIMesh;

// What a graphic knows about where it is drawn when it builds its geometry.
struct GraphicContext {
    // Screen pixels per unit of the graphic's rectangle (the canvas scale times any scaling above it).
    float pixelScale { 1 };
};

// Something drawn on a canvas: a colour (with alpha) and whether pointer events can hit it. A graphic
// builds its geometry in its rectangle's space each time its canvas is drawn.
class Graphic : public Component {
public:
    engine::Color Color() const { return m_Color; }
    void SetColor(engine::Color color) { AssignMesh(m_Color, color); }
    float Alpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { AssignMesh(m_Color.a, alpha); }
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { AssignState(m_RaycastTarget, value); }

    // A colour multiplied over the graphic when it is drawn, set by widgets for their states so that the
    // graphic's own colour stays what the template or a tween made it.
    engine::Color Tint() const { return m_Tint; }
    void SetTint(engine::Color tint) { m_Tint = tint; }

    // The rectangle of the graphic's own rect transform (empty on a plain transform).
    Rect LocalRect() const;

    // Geometry in the rectangle's space; the base draws the rectangle in the graphic's colour.
    virtual void PopulateMesh(UIMesh& mesh, GraphicContext const& context);
    virtual Texture const* MainTexture() const { return nullptr; }
    // A rectangle in the rectangle's space that holds all the geometry PopulateMesh would build, when the
    // graphic can tell without building it; the canvas pass skips a graphic whose bounds lie wholly outside
    // its mask (a line of a long list scrolled out of view) before it builds or rasterises anything.
    // Without an answer the geometry is built and culled afterwards.
    virtual std::optional<Rect> GeometryBounds(GraphicContext const&) { return std::nullopt; }
    // Whether PopulateMesh builds from nothing but the rectangle, the context, the state its object counts
    // (SceneObject::SubtreeChanges) and what MeshVersion counts. The canvas pass then keeps the built mesh
    // until one of them, or the graphic's place, tint or fade on screen, changes.
    virtual bool KeepsMesh() const { return false; }
    // Counts changes to what the mesh is built from that the object's count does not (colours, fills).
    std::uint32_t MeshVersion() const { return m_MeshVersion; }

    // Whether a point in the rectangle's space hits the graphic.
    virtual bool Raycast(Vec2 localPoint) const { return LocalRect().Contains(localPoint); }

    // Sizes a layout asks of the graphic (labels and images answer with their content's size).
    virtual float PreferredWidth() { return 0; }
    virtual float PreferredHeight() { return 0; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("color", &Graphic::m_Color);
        type.Field("raycastTarget", &Graphic::m_RaycastTarget);
    }

protected:
    template<typename V, typename W>
    void AssignMesh(V& field, W&& value)
    {
        if (!(field == value)) {
            field = std::forward<W>(value);
            ++m_MeshVersion;
        }
    }

    engine::Color m_Color {};
    engine::Color m_Tint {};
    bool m_RaycastTarget { true };
    std::uint32_t m_MeshVersion { 0 };
};

// Changes the geometry of the graphics on its object after they build it (vertex colours, offsets).
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UIMesh& mesh) = 0;
};

// Catches pointer events over its rectangle and draws nothing.
class HitGraphic : public Graphic {
public:
    void PopulateMesh(UIMesh&, GraphicContext const&) override { }
    std::optional<Rect> GeometryBounds(GraphicContext const&) override { return LocalRect(); }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("raycastTarget", &HitGraphic::m_RaycastTarget);
    }
};

}
