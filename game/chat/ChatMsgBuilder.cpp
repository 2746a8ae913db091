/*
 * Turns chat lines into filled message slots and collects them in order until GetListOfMsgSlot
 * hands them over. BuildMessage picks the slot class by the line's type, and Build takes a slot of
 * that class from the shared pool manager. The constructor sets up the three pools, so they exist
 * before the first Pop.
 */
#include "game/chat/ChatMsgBuilder.h"

#include "game/constants/Constants.h"
#include "game/ui/story/UIStoryChatReceptionMsgSlot.h"
#include "game/ui/story/UIStoryChatSentMsgSlot.h"
#include "game/ui/story/UIStoryChatSystemMsgSlot.h"

#include "framework/objectpool/PoolManager.h"

#include "engine/core/Log.h"

#include <string>
#include <utility>

ChatMsgBuilder::ChatMsgBuilder(engine::Transform* parent)
    : m_TransformOfParents(parent)
{
    auto& pool = Varnock::PoolManager::Instance();
    pool.Create<UIStoryChatSystemMsgSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_CHAT_SYSTEM_MSG_SLOT), 1);
    pool.Create<UIStoryChatSentMsgSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_CHAT_SENT_MSG_SLOT), 1);
    pool.Create<UIStoryChatReceptionMsgSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_CHAT_RECEPTION_MSG_SLOT), 1);
    Reset();
}

void ChatMsgBuilder::BuildMessage(ChatScriptData const& data)
{
    // There is no default case, so a type outside these three builds nothing and logs nothing.
    switch (data.TYPE) {
    case ChatScriptData::kTYPE::Reception:
        BuildReceptionMessage(data);
        break;
    case ChatScriptData::kTYPE::Sent:
        BuildSentMessage(data);
        break;
    case ChatScriptData::kTYPE::System:
        BuildSystemMessage(data);
        break;
    }
}

void ChatMsgBuilder::BuildSystemMessage(ChatScriptData const& data) { Build<UIStoryChatSystemMsgSlot>(data); }
void ChatMsgBuilder::BuildSentMessage(ChatScriptData const& data) { Build<UIStoryChatSentMsgSlot>(data); }
void ChatMsgBuilder::BuildReceptionMessage(ChatScriptData const& data) { Build<UIStoryChatReceptionMsgSlot>(data); }

template<typename T>
void ChatMsgBuilder::Build(ChatScriptData const& data)
{
    T* slot = Varnock::PoolManager::Instance().Pop<T>(m_TransformOfParents.Get());
    // A skipped line leaves no gap in the list, which can therefore be shorter than the number of
    // lines built.
    if (!slot) {
        engine::Log::Warning("No message slot for chat line ", data.INDEX, "; the line is left out");
        return;
    }
    slot->UpdateUI(data);
    m_ListOfMsgSlot.emplace_back(slot);
}

ChatMsgBuilder::SlotList ChatMsgBuilder::GetListOfMsgSlot()
{
    // A moved-from vector has unspecified contents, so Reset clears it explicitly before the next
    // conversation starts.
    SlotList list = std::move(m_ListOfMsgSlot);
    Reset();
    return list;
}
