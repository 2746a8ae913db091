/*
 * Declares a reply button that keeps its own copy of the reply's data, from which its text is set
 * and its touch answered. UpdateUI stores the data before UpdateText reads it, and FitHeight then
 * sizes the button to the new text.
 */
#pragma once

#include "game/data/table/ChatSelectData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEventData.h"

#include <string>

// One reply on the chat's reply panel; its label is the conversation line the reply sends.
class UIStoryChatSelectSlot : public Varnock::SBehaviour, public engine::IPointerEnterHandler {
public:
    void DisposeObject() override;
    void UpdateUI(ChatSelectData const& data);
    void UpdateText();
    void OnTouch();
    void OnPointer(bool isPointer);
    void OnPointerEnter(engine::PointerEventData& data) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Text", &UIStoryChatSelectSlot::m_Text);
        type.Action("OnTouch", &UIStoryChatSelectSlot::OnTouch);
    }

private:
    static constexpr float kMIN_HEIGHT = 72;
    static constexpr float kVERTICAL_PADDING = 28;
    // With 200 available and a text 390 wide, 390 / (200 * 0.85) is about 2.3, so 3 lines are
    // reserved where the full width would give only 2.
    static constexpr float kLINE_FILL = 0.85f;

    void FitHeight(engine::Label& label);

    engine::Ref<engine::Label> m_Text;
    ChatSelectData m_ChatSelectData;
};
