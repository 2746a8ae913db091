#pragma once

#include "game/ui/story/UIStoryChatBubbleMsgSlot.h"

#include "engine/ui/Image.h"

// A character's bubble, with the picture of the character whose conversation is open.
class UIStoryChatReceptionMsgSlot : public UIStoryChatBubbleMsgSlot {
public:
    void UpdateUI(ChatScriptData const& data) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryChatBubbleMsgSlot::Describe(type);
        type.Field("m_ImageOfProfile", &UIStoryChatReceptionMsgSlot::m_ImageOfProfile);
    }

private:
    engine::Ref<engine::Image> m_ImageOfProfile;
};
