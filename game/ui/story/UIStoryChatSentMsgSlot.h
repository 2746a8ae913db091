/*
 * Adds no state or behaviour to the bubble base; Describe only passes on the base's registrations.
 */
#pragma once

#include "game/ui/story/UIStoryChatBubbleMsgSlot.h"

// The player's own bubble.
class UIStoryChatSentMsgSlot : public UIStoryChatBubbleMsgSlot {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryChatBubbleMsgSlot::Describe(type);
    }
};
