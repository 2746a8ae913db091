#include "game/ui/story/UIStoryChatSelectSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"

void UIStoryChatSelectSlot::DisposeObject()
{
    Hide();
    Varnock::PoolManager::Instance().Push<UIStoryChatSelectSlot>(this);
}

void UIStoryChatSelectSlot::UpdateUI(ChatSelectData const& data)
{
    m_ChatSelectData = data;
    UpdateText();
    Show();
}

void UIStoryChatSelectSlot::UpdateText()
{
    if (m_Text)
        m_Text->SetText(ChatManager::Instance().GetSelectScript(m_ChatSelectData.BUTTON_INDEX));
}

void UIStoryChatSelectSlot::OnTouch()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::SELECT, 1);
    ChatManager::Instance().CheckNextSelectAction(m_ChatSelectData);
}

void UIStoryChatSelectSlot::OnPointer(bool isPointer)
{
    if (isPointer)
        Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
}

void UIStoryChatSelectSlot::OnPointerEnter(engine::PointerEventData&)
{
    OnPointer(true);
}
