#include "game/ui/story/UIStoryChatProfileSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"
#include "game/manager/SpriteManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include <algorithm>
#include <utility>

void UIStoryChatProfileSlot::DisposeObject()
{
    m_TouchAction = nullptr;
    Hide();
    Varnock::PoolManager::Instance().Push<UIStoryChatProfileSlot>(this);
}

void UIStoryChatProfileSlot::UpdateUI(int charIndex, std::function<void(int)> touchAction)
{
    m_CharacterIndex = charIndex;
    m_TouchAction = std::move(touchAction);
    UpdateText();
    if (m_ImageOfProfile)
        SpriteManager::Instance().UpdateChatProfileImage(*m_ImageOfProfile, m_CharacterIndex, true);
    UpdateRedDot();
    Show();
}

void UIStoryChatProfileSlot::UpdateText()
{
    if (m_TextOfName)
        m_TextOfName->SetText(Varnock::TextManager::Instance().GetBundleText(m_CharacterIndex));
    if (m_TextOfContent)
        m_TextOfContent->SetText(ChatManager::Instance().GetFinaleMessage(m_CharacterIndex));
}

void UIStoryChatProfileSlot::UpdateRedDot()
{
    bool const read = ChatManager::Instance().IsClearChatMessage(m_CharacterIndex);
    for (auto const& dot : m_ArrayOfRedDots)
        if (dot)
            dot->SetActive(!read);
    if (m_CanvasGroup)
        m_CanvasGroup->SetAlpha(read ? kDEACTIVE : kACTIVE);
}

bool UIStoryChatProfileSlot::IsRedDotShown() const
{
    return std::ranges::any_of(m_ArrayOfRedDots, [](auto const& dot) { return dot && dot->ActiveSelf(); });
}

void UIStoryChatProfileSlot::OnTouch()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);
    if (auto action = std::exchange(m_TouchAction, nullptr))
        action(m_CharacterIndex);
}

void UIStoryChatProfileSlot::OnPointer(bool isPointer)
{
    if (isPointer)
        Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
}

void UIStoryChatProfileSlot::OnPointerEnter(engine::PointerEventData&)
{
    OnPointer(true);
}
