/*
 * Gives graphics their default geometry: one quad over the rectangle, or over a default one
 * without a rect transform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Transform.h"
#include "engine/render/UIMesh.h"

namespace engine {

Rect Graphic::LocalRect() const
{
    RectTransform const* rect = GetRectTransform();
    return rect ? rect->GetRect() : Rect {};
}

void Graphic::PopulateMesh(UIMesh& mesh, GraphicContext const&)
{
    Rect const r = LocalRect();
    mesh.AddQuad(r.Min(), r.Max(), m_Color);
}

}
