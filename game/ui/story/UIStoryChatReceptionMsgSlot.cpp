/*
 * Fills the bubble through the base class, then has the current chat character's picture put into
 * the profile image if one is bound.
 */
#include "game/ui/story/UIStoryChatReceptionMsgSlot.h"

#include "game/manager/ChatManager.h"
#include "game/manager/SpriteManager.h"

void UIStoryChatReceptionMsgSlot::UpdateUI(ChatScriptData const& data)
{
    UIStoryChatBubbleMsgSlot::UpdateUI(data);
    if (engine::Image* image = m_ImageOfProfile.Get())
        SpriteManager::Instance().UpdateChatProfileImage(*image, ChatManager::Instance().CurrentChatCharacter(), false);
}
