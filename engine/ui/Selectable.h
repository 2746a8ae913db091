#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

// The tints a widget gives its target graphic per state, and how long a change takes (unscaled seconds).
struct ColorBlock {
    Color normalColor { 1, 1, 1, 1 };
    Color highlightedColor { 0.96f, 0.96f, 0.96f, 1 };
    Color pressedColor { 0.78f, 0.78f, 0.78f, 1 };
    Color disabledColor { 0.78f, 0.78f, 0.78f, 0.5f };
    float fadeDuration { 0.1f };

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("normalColor", &ColorBlock::normalColor);
        type.Field("highlightedColor", &ColorBlock::highlightedColor);
        type.Field("pressedColor", &ColorBlock::pressedColor);
        type.Field("disabledColor", &ColorBlock::disabledColor);
        type.Field("fadeDuration", &ColorBlock::fadeDuration);
    }
};

// The base of the widgets a player presses: interactable or not (alone, or through a canvas group above),
// and a colour tint on a target graphic for normal, highlighted, pressed and disabled.
class Selectable : public Component, public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class kTRANSITION { None = 0, ColorTint = 1 };
    enum class kSTATE { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    // Interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = Ref<Graphic>(graphic); }
    ColorBlock const& Colors() const { return m_Colors; }
    void SetColors(ColorBlock colors) { m_Colors = colors; }
    kSTATE State() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("interactable", &Selectable::m_Interactable);
        type.Field("targetGraphic", &Selectable::m_TargetGraphic);
        type.Field("transition", &Selectable::m_Transition);
        type.Field("colors", &Selectable::m_Colors);
        type.Action("SetInteractable", &Selectable::SetInteractable);
    }

protected:
    void ApplyState(bool instant);

    bool m_Interactable { true };
    Ref<Graphic> m_TargetGraphic;
    kTRANSITION m_Transition { kTRANSITION::ColorTint };
    ColorBlock m_Colors;
    bool m_Hovered { false };
    bool m_Pressed { false };
    Color m_TintFrom {};
    Color m_TintTo {};
    float m_TintTime { 0 };
    bool m_TintStarted { false };
};

constexpr auto EnumNameTable(Selectable::kTRANSITION)
{
    using E = Selectable::kTRANSITION;
    return std::to_array<EnumEntry<E>>({ { E::None, "None" }, { E::ColorTint, "ColorTint" } });
}

}
