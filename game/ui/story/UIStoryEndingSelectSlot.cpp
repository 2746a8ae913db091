/*
 * Shows one ending route and forwards a touch on it if the route may be chosen. UpdateUI decides
 * that once from the favor condition; the blur, the notice, the hover and the touch all follow the
 * stored result. DisposeObject clears this state before pushing the button to the pool, since the
 * same object is filled again for another route.
 */
#include "game/ui/story/UIStoryEndingSelectSlot.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"

void UIStoryEndingSelectSlot::UpdateUI(ChapterSeqData const& data, ButtonTextProperty const& property, std::function<void(int)> touchAction)
{
    m_Data = data;
    // Favor gained later does not unlock the button until UpdateUI runs again.
    m_IsPossible = m_Data.IF.IsFavor();
    if (engine::SceneObject* blur = m_ObjectOfBlur.Get())
        blur->SetActive(!m_IsPossible);
    auto const& texts = Varnock::TextManager::Instance();
    if (engine::Label* text = m_Text.Get())
        text->SetText(texts.GetBundleText(property.ButtonIndex));
    if (engine::Label* notice = m_TextOfFavorIf.Get())
        notice->SetText(m_IsPossible ? std::string() : texts.GetBundleText(kTEXT_FAVOR_IF));
    m_TouchAction = std::move(touchAction);
    // A reused button starts without the highlight of its last use.
    OnPointer(false);
    SetHoverAlpha(0);
    Show();
}

void UIStoryEndingSelectSlot::OnTouch()
{
    if (!m_IsPossible || !m_TouchAction)
        return;
    // The choice leaves the story, whose reset hands this button back to the pool and drops the callback.
    auto const action = m_TouchAction;
    // The index is passed by value, so clearing m_Data during the call does not change it.
    action(m_Data.INDEX);
}

void UIStoryEndingSelectSlot::OnPointerEnter(engine::PointerEventData&)
{
    // A locked route gives no hover response, but leaving the button always clears the highlight.
    if (m_IsPossible)
        OnPointer(true);
}

void UIStoryEndingSelectSlot::OnPointerExit(engine::PointerEventData&)
{
    OnPointer(false);
}

void UIStoryEndingSelectSlot::DisposeObject()
{
    OnPointer(false);
    m_TouchAction = nullptr;
    m_Data = {};
    m_IsPossible = false;
    Varnock::PoolManager::Instance().Push<UIStoryEndingSelectSlot>(this);
}
