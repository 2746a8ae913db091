#pragma once

#include "engine/assets/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine {

class Graphic;
class Label;

// A single line of text the player types. A click focuses it; typed characters go in at the end, backspace
// takes the last character out, Enter (or a click elsewhere) ends the edit. The caret graphic blinks at
// the end of the text while focused; the placeholder shows while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    std::string const& Text() const { return m_Text; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // In characters (not bytes); 0: no limit.
    int CharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit) { m_CharacterLimit = limit; }
    bool IsFocused() const { return m_Focused; }
    void ActivateInputField();
    void DeactivateInputField();

    Event<void(std::string const&)>& OnValueChanged() { return m_ValueChanged; }
    Event<void(std::string const&)>& OnEndEdit() { return m_EndEdit; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Selectable::Describe(type);
        type.Field("text", &InputField::m_Text);
        type.Field("characterLimit", &InputField::m_CharacterLimit);
        type.Field("textComponent", &InputField::m_TextComponent);
        type.Field("placeholder", &InputField::m_Placeholder);
        type.Field("caret", &InputField::m_Caret);
        type.Field("caretBlinkRate", &InputField::m_CaretBlinkRate);
        type.Field("onValueChanged", &InputField::m_OnValueChanged);
        type.Field("onEndEdit", &InputField::m_OnEndEdit);
        type.Action("ActivateInputField", &InputField::ActivateInputField);
    }

private:
    void Apply(std::string text, bool notify);
    void ShowText();
    void PlaceCaret();

    std::string m_Text;
    int m_CharacterLimit { 0 };
    Ref<Label> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    Ref<Graphic> m_Caret;
    float m_CaretBlinkRate { 0.85f };
    ActionList m_OnValueChanged;
    ActionList m_OnEndEdit;
    Event<void(std::string const&)> m_ValueChanged;
    Event<void(std::string const&)> m_EndEdit;
    bool m_Focused { false };
    bool m_FocusedThisFrame { false };
    float m_BlinkTime { 0 };
};

}
