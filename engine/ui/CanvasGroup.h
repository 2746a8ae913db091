/*
 * Holds values that CanvasTraversal gathers on its way down the hierarchy, for graphics on this
 * object as well as below it. Alphas multiply, so 0.5 under 0.5 draws at 0.25, and one group
 * switched off is enough to stop input.
 */
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/StateChanges.h"

namespace engine {

// Fades, and switches input on and off for, everything below it.
class CanvasGroup : public Component {
public:
    float Alpha() const { return m_Alpha; }
    // Clamps to 0..1, so 1.5 is stored as 1. CanvasRenderer compares the combined alpha itself
    // before it reuses a mesh, so a fade shows without AssignState.
    void SetAlpha(float alpha) { m_Alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { AssignState(m_Interactable, value); }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { AssignState(m_BlocksRaycasts, value); }
    // Starts afresh instead of combining with the groups above.
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { AssignState(m_IgnoreParentGroups, value); }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("alpha", &CanvasGroup::m_Alpha);
        type.Field("interactable", &CanvasGroup::m_Interactable);
        type.Field("blocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
        type.Field("ignoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
    }

private:
    // The defaults are neutral: multiplying by 1 and combining with true change nothing.
    float m_Alpha { 1 };
    bool m_Interactable { true };
    bool m_BlocksRaycasts { true };
    bool m_IgnoreParentGroups { false };
};

}
