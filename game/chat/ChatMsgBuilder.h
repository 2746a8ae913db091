#pragma once

#include "game/chat/IChatBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

class UIStoryChatBaseMsgSlot;

// Pops the message slot of each line from its pool, under the chat screen's message content, fills it and
// keeps it until the engine takes the conversation's slots.
class ChatMsgBuilder : public IChatBuilder {
public:
    using SlotList = std::vector<engine::Ref<UIStoryChatBaseMsgSlot>>;

    explicit ChatMsgBuilder(engine::Transform* parent);

    void BuildMessage(ChatScriptData const& data) override;
    void BuildSystemMessage(ChatScriptData const& data) override;
    void BuildSentMessage(ChatScriptData const& data) override;
    void BuildReceptionMessage(ChatScriptData const& data) override;

    void Reset() { m_ListOfMsgSlot.clear(); }
    // The slots built since the last reset; the builder starts a new list.
    SlotList GetListOfMsgSlot();

private:
    template<typename T>
    void Build(ChatScriptData const& data);

    SlotList m_ListOfMsgSlot;
    engine::Ref<engine::Transform> m_TransformOfParents;
};
