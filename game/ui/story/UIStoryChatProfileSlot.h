/*
 * Declares a chat-list row that is filled through UpdateUI with a character index and a touch
 * callback. The engine reaches it two ways: pointer entry comes through the handler interface, and
 * OnTouch is registered as a named action. Describe also registers the widget references, while
 * the index and the callback stay out of it because they are run-time state.
 */
#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEventData.h"

#include <functional>
#include <vector>

// One character's row in the chat list: picture, name, the preview line and the unread markers. A row
// answers one touch.
class UIStoryChatProfileSlot : public Varnock::SBehaviour, public engine::IPointerEnterHandler {
public:
    static constexpr float kDEACTIVE = 0.8f;
    static constexpr float kACTIVE = 1;

    void DisposeObject() override;
    void UpdateUI(int charIndex, std::function<void(int)> touchAction);
    void UpdateText();
    void UpdateRedDot();
    void OnTouch();
    void OnPointer(bool isPointer);
    void OnPointerEnter(engine::PointerEventData& data) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        // The keys are plain strings, so renaming a member does not rename its key.
        type.Field("m_ImageOfProfile", &UIStoryChatProfileSlot::m_ImageOfProfile);
        type.Field("m_TextOfName", &UIStoryChatProfileSlot::m_TextOfName);
        type.Field("m_TextOfContent", &UIStoryChatProfileSlot::m_TextOfContent);
        type.Field("m_ArrayOfRedDots", &UIStoryChatProfileSlot::m_ArrayOfRedDots);
        type.Field("m_CanvasGroup", &UIStoryChatProfileSlot::m_CanvasGroup);
        type.Action("OnTouch", &UIStoryChatProfileSlot::OnTouch);
    }

private:
    engine::Ref<engine::Image> m_ImageOfProfile;
    engine::Ref<engine::Label> m_TextOfName;
    engine::Ref<engine::Label> m_TextOfContent;
    std::vector<engine::Ref<engine::SceneObject>> m_ArrayOfRedDots;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    // Not registered in Describe, so a newly built row starts at 0.
    int m_CharacterIndex { 0 };
    // Empty in a newly built row; calling an empty std::function throws std::bad_function_call.
    std::function<void(int)> m_TouchAction;
};
