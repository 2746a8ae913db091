/*
 * Tracks hover and press from pointer events and fades a graphic's tint to match the resulting
 * state. The event handlers only set flags; Update derives the state from them and from the canvas
 * groups above, and ApplyState starts a new fade when the target colour changes.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

Color Lerp(Color a, Color b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

}

bool Selectable::IsInteractable() const
{
    if (!m_Interactable)
        return false;
    // The walk starts at this object itself. A disabled group is skipped entirely; an enabled one
    // has its own say before it can cut off the groups above it.
    for (SceneObject const* o = &GetSceneObject(); o; o = o->Parent()) {
        auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled())
            continue;
        if (!group->Interactable())
            return false;
        if (group->IgnoreParentGroups())
            break;
    }
    return true;
}

Selectable::kSTATE Selectable::State() const
{
    if (!IsInteractable())
        return kSTATE::Disabled;
    // Press outranks hover, so a held control stays Pressed when the pointer slides off it.
    if (m_Pressed)
        return kSTATE::Pressed;
    if (m_Hovered)
        return kSTATE::Highlighted;
    return kSTATE::Normal;
}

void Selectable::Awake()
{
    if (!m_TargetGraphic)
        m_TargetGraphic = Ref<Graphic>(GetSceneObject().GetComponent<Graphic>());
    ApplyState(true);
}

void Selectable::ApplyState(bool instant)
{
    Graphic* graphic = m_TargetGraphic.Get();
    if (!graphic || m_Transition != kTRANSITION::ColorTint)
        return;
    Color target = m_Colors.normalColor;
    switch (State()) {
    case kSTATE::Highlighted: target = m_Colors.highlightedColor; break;
    case kSTATE::Pressed: target = m_Colors.pressedColor; break;
    case kSTATE::Disabled: target = m_Colors.disabledColor; break;
    case kSTATE::Normal: break;
    }
    // Without this, the call made each frame would restart the fade and it would never finish.
    if (m_TintStarted && target == m_TintTo && !instant)
        return;
    m_TintStarted = true;
    // Starting from the tint shown now avoids a jump when the state changes halfway through a
    // fade.
    m_TintFrom = graphic->Tint();
    m_TintTo = target;
    m_TintTime = 0;
    if (instant || m_Colors.fadeDuration <= 0)
        graphic->SetTint(target);
}

void Selectable::Update()
{
    // Interactable can change from outside (a canvas group above, a script), so the state is checked
    // every frame rather than only on pointer events.
    ApplyState(false);
    Graphic* graphic = m_TargetGraphic.Get();
    if (!graphic || m_Transition != kTRANSITION::ColorTint || m_Colors.fadeDuration <= 0 || graphic->Tint() == m_TintTo)
        return;
    m_TintTime += Runtime::Current().Clock().unscaledDeltaTime;
    graphic->SetTint(Lerp(m_TintFrom, m_TintTo, std::min(1.f, m_TintTime / m_Colors.fadeDuration)));
}

void Selectable::OnDisable()
{
    // Cleared so that an old hover or press does not show when the component is enabled again.
    m_Hovered = false;
    m_Pressed = false;
    ApplyState(true);
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    m_Hovered = true;
}

void Selectable::OnPointerExit(PointerEventData&)
{
    m_Hovered = false;
}

void Selectable::OnPointerDown(PointerEventData&)
{
    // Unlike hover, a press while not interactable is not remembered.
    if (IsInteractable())
        m_Pressed = true;
}

void Selectable::OnPointerUp(PointerEventData&)
{
    m_Pressed = false;
}

}
