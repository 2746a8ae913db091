/*
 * Fills one row of the character list with name, last message, picture and unread mark, and passes
 * a touch on to the callback given for that character. UpdateUI sets the index first, because the
 * text, picture and mark are all looked up by it, and shows the row last. Rows are pooled, so each
 * use needs a fresh UpdateUI.
 */
#include "game/ui/story/UIStoryChatProfileSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"
#include "game/manager/SpriteManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/ui/Label.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

void UIStoryChatProfileSlot::DisposeObject()
{
    // Drops the callback and hides the row before pushing it, so nothing of the old use remains
    // active once the pool can hand it out again.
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

namespace {

// The text as far as it fits on the label's one line, ended by an ellipsis when it was cut; cut between
// letters, never inside one.
void SetFittingText(engine::Label& label, std::string text)
{
    label.SetText(text);
    // A width of zero or less gives nothing to fit against, so the text stays whole.
    float const width = label.LocalRect().width;
    if (width <= 0 || label.PreferredWidth() <= width)
        return;
    constexpr std::string_view kELLIPSIS = "\u2026";
    auto startOfLetter = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80; };
    std::size_t low = 0;
    std::size_t high = text.size();
    // The longest prefix whose shortened form still fits.
    while (low < high) {
        // Rounding up keeps the search moving: with low 4 and high 5 it tries 5, where rounding
        // down would try 4 again and again.
        std::size_t mid = (low + high + 1) / 2;
        while (mid > 0 && !startOfLetter(mid))
            --mid;
        if (mid <= low) {
            high = low;
            break;
        }
        label.SetText(text.substr(0, mid) + std::string(kELLIPSIS));
        if (label.PreferredWidth() <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // Removes spaces at the cut, so that the ellipsis follows the last word directly.
    while (low > 0 && text[low - 1] == ' ')
        --low;
    label.SetText(text.substr(0, low) + std::string(kELLIPSIS));
}

}

void UIStoryChatProfileSlot::UpdateText()
{
    if (m_TextOfName)
        m_TextOfName->SetText(Varnock::TextManager::Instance().GetBundleText(m_CharacterIndex));
    if (m_TextOfContent)
        SetFittingText(*m_TextOfContent, ChatManager::Instance().GetFinaleMessage(m_CharacterIndex));
}

void UIStoryChatProfileSlot::UpdateRedDot()
{
    // One read state drives both marks: an unread conversation has its dots on and kACTIVE alpha,
    // a read one has no dots and kDEACTIVE alpha.
    bool const read = ChatManager::Instance().IsClearChatMessage(m_CharacterIndex);
    for (auto const& dot : m_ArrayOfRedDots)
        if (dot)
            dot->SetActive(!read);
    if (m_CanvasGroup)
        m_CanvasGroup->SetAlpha(read ? kDEACTIVE : kACTIVE);
}

void UIStoryChatProfileSlot::OnTouch()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);
    // The callback is taken out before it runs, so a second touch plays the sound but does nothing
    // until UpdateUI sets a new one. The callback may also refill or dispose of this row without
    // destroying the function being run.
    if (auto action = std::exchange(m_TouchAction, nullptr))
        action(m_CharacterIndex);
}

void UIStoryChatProfileSlot::OnPointer(bool isPointer)
{
    // Sounds on entering; a call with false is silent.
    if (isPointer)
        Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
}

void UIStoryChatProfileSlot::OnPointerEnter(engine::PointerEventData&)
{
    OnPointer(true);
}
