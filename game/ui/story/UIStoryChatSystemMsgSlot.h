#pragma once

#include "game/ui/story/UIStoryChatBaseMsgSlot.h"

// A plain notice line of a conversation; it goes back to its pool when the conversation closes.
class UIStoryChatSystemMsgSlot : public UIStoryChatBaseMsgSlot {
public:
    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryChatBaseMsgSlot::Describe(type);
    }
};
