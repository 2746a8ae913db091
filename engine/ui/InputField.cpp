/*
 * Edits a line of text from typed input and mirrors it in a label, a placeholder and a caret.
 * Changes made by code or typing meet in Apply, which trims, stores, shows and then notifies.
 * While focused, Update first checks whether the edit must end, then applies typed characters and
 * blinks the caret.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace engine {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte letter counts once.
std::size_t CountCharacters(std::string const& text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0u) != 0x80u)
            ++count;
    return count;
}

// Removes bytes up to and including the lead byte: three for a euro sign. Empty text stays empty.
void PopCharacter(std::string& text)
{
    while (!text.empty()) {
        unsigned char const c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0u) != 0x80u)
            break;
    }
}


}

void InputField::Awake()
{
    Selectable::Awake();
    ShowText();
}

void InputField::SetText(std::string text)
{
    Apply(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text)
{
    Apply(std::move(text), false);
}

void InputField::Apply(std::string text, bool notify)
{
    if (m_CharacterLimit > 0) {
        while (CountCharacters(text) > static_cast<std::size_t>(m_CharacterLimit))
            PopCharacter(text);
    }
    // Typing at a full limit ends here: with limit 3, "abcd" is cut back to "abc" and no event is
    // raised.
    if (text == m_Text)
        return;
    m_Text = std::move(text);
    ShowText();
    if (notify) {
        // A listener may destroy this component, so the Ref is checked before another member is
        // used.
        Ref<InputField> self(this);
        m_ValueChanged.Raise(m_Text);
        if (self)
            m_OnValueChanged.Invoke();
    }
}

void InputField::ShowText()
{
    if (Label* label = m_TextComponent.Get()) {
        // Typed markup must appear as plain characters.
        label->SetRichText(false);
        label->SetText(m_Text);
    }
    // Focus hides the placeholder even while the text is empty.
    if (Graphic* placeholder = m_Placeholder.Get())
        placeholder->SetEnabled(m_Text.empty() && !m_Focused);
    if (Graphic* caret = m_Caret.Get())
        caret->SetEnabled(m_Focused);
    PlaceCaret();
}

void InputField::PlaceCaret()
{
    Label* label = m_TextComponent.Get();
    Graphic* caret = m_Caret.Get();
    if (!label || !caret || !caret->GetRectTransform() || !label->GetRectTransform())
        return;
    Rect const rect = label->LocalRect();
    float const width = m_Text.empty() ? 0.f : label->PreferredWidth();
    // With the left edge at -100 and text 60 wide, x is -38. Text wider than the label leaves the
    // caret just past its right edge.
    Vec2 const local { rect.x + std::min(width, rect.width) + 2, rect.Center().y };
    caret->GetTransform().SetWorldPosition(label->GetTransform().TransformPoint(local));
}

void InputField::ActivateInputField()
{
    if (m_Focused || !IsInteractable())
        return;
    m_Focused = true;
    // Keeps the press that gave focus from counting as a press elsewhere in the next Update.
    m_FocusedThisFrame = true;
    m_BlinkTime = 0;
    ShowText();
}

void InputField::DeactivateInputField()
{
    if (!m_Focused)
        return;
    // Cleared before the events, so a listener that calls this again returns at once.
    m_Focused = false;
    ShowText();
    Ref<InputField> self(this);
    m_EndEdit.Raise(m_Text);
    if (self)
        m_OnEndEdit.Invoke();
}

// Drops focus without raising the end-edit events.
void InputField::OnDisable()
{
    Selectable::OnDisable();
    m_Focused = false;
}

void InputField::OnPointerClick(PointerEventData&)
{
    ActivateInputField();
}

void InputField::Update()
{
    Selectable::Update();
    if (!m_Focused)
        return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // A press anywhere else ends the edit.
    if (Input::GetPointerDown() && !m_FocusedThisFrame) {
        EventSystem* events = EventSystem::Current();
        SceneObject* hit = events ? events->RaycastObject(Input::PointerPosition()) : nullptr;
        if (!hit || !hit->GetTransform().IsChildOf(GetTransform())) {
            DeactivateInputField();
            return;
        }
    }
    m_FocusedThisFrame = false;

    std::string const& typed = Input::InputString();
    if (!typed.empty()) {
        // Working on a copy turns a frame's typing into at most one change event.
        std::string text = m_Text;
        bool submit = false;
        for (char c : typed) {
            if (c == '\b')
                PopCharacter(text);
            else if (c == '\n' || c == '\r')
                submit = true;
            else if (static_cast<unsigned char>(c) >= 0x20 || (c & 0x80))
                text += c;
        }
        SetText(std::move(text));
        if (submit) {
            DeactivateInputField();
            return;
        }
        m_BlinkTime = 0;
    }
    m_BlinkTime += Runtime::Current().Clock().unscaledDeltaTime;
    if (Graphic* caret = m_Caret.Get()) {
        // At rate 0.85 a blink lasts about 1.18 seconds, with the caret shown for the first half.
        // Zero or less keeps it steady.
        bool const visible = m_CaretBlinkRate <= 0 || std::fmod(m_BlinkTime * m_CaretBlinkRate, 1.f) < 0.5f;
        caret->SetEnabled(visible);
    }
    PlaceCaret();
}

}
