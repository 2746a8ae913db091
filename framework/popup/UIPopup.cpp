/*
 * Fills, shows and closes a modal popup whose buttons come from a pool. A filling starts with
 * BeginRefill, which raises m_Filling; texts and buttons are then set, and Show brings the popup
 * up. A button's close action carries the number of the filling that placed it and reaches
 * DisposeObject only while that number still stands. Closing runs the dispose callback, hands the
 * buttons back and runs the exit action last.
 */
#include "framework/popup/UIPopup.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIOrderManager.h"

#include "engine/core/SceneObject.h"

void UIPopup::Show()
{
    UpdateUI(true, true);
    UIOrderManager::Instance().RegisterSUI(this);
    GetSceneObject().SetActive(true);
}

void UIPopup::MainStringText(std::string const& stringText)
{
    if (engine::Label* label = m_LabelText.Get())
        label->SetText(stringText);
}

void UIPopup::MainLocalText(int localText)
{
    MainStringText(Varnock::TextManager::Instance().GetLocalText(localText));
}

void UIPopup::MainBundleText(int bundleText)
{
    MainStringText(Varnock::TextManager::Instance().GetBundleText(bundleText));
}

void UIPopup::ButtonLocalSetting(int localText, int spriteIndex, Callback callback)
{
    ButtonStringSetting(Varnock::TextManager::Instance().GetLocalText(localText), spriteIndex, std::move(callback));
}

void UIPopup::ButtonBundleSetting(int bundleText, int spriteIndex, Callback callback)
{
    ButtonStringSetting(Varnock::TextManager::Instance().GetBundleText(bundleText), spriteIndex, std::move(callback));
}

void UIPopup::LeftButtonLocalSetting(int localText, int spriteIndex, Callback callback)
{
    LeftButtonStringSetting(Varnock::TextManager::Instance().GetLocalText(localText), spriteIndex, std::move(callback));
}

void UIPopup::LeftButtonBundleSetting(int bundleText, int spriteIndex, Callback callback)
{
    LeftButtonStringSetting(Varnock::TextManager::Instance().GetBundleText(bundleText), spriteIndex, std::move(callback));
}

void UIPopup::RightButtonLocalSetting(int localText, int spriteIndex, Callback callback)
{
    RightButtonStringSetting(Varnock::TextManager::Instance().GetLocalText(localText), spriteIndex, std::move(callback));
}

void UIPopup::RightButtonBundleSetting(int bundleText, int spriteIndex, Callback callback)
{
    RightButtonStringSetting(Varnock::TextManager::Instance().GetBundleText(bundleText), spriteIndex, std::move(callback));
}

UIPopupButton* UIPopup::ButtonCreate()
{
    // A button pool that already exists is used as it is, and m_ButtonPrefab is then ignored; the
    // path matters only when this call is the one that makes the pool.
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIPopupButton>())
        pool.Create<UIPopupButton>(m_ButtonPrefab, 1);
    engine::Transform* parent = m_ButtonParent ? m_ButtonParent.Get() : &CacheTransform();
    return pool.Pop<UIPopupButton>(parent);
}

void UIPopup::ButtonSetting(engine::Vec3 position, std::string const& buttonText, int spriteIndex, Callback callback)
{
    UIPopupButton* button = ButtonCreate();
    if (!button)
        return;
    // The close action keeps a Ref and the filling's number instead of a bare pointer. If filling
    // 3 placed the button and its touch action refills the popup, m_Filling is 4 and the new
    // content stays open.
    engine::Ref<UIPopup> self(this);
    std::uint64_t const filling = m_Filling;
    button->UpdateUI(position, buttonText, spriteIndex, std::move(callback), [self, filling] {
        UIPopup* popup = self.Get();
        if (popup && popup->m_Filling == filling)
            popup->DisposeObject();
    });
    button->Show();
    m_ButtonList.push_back(button);
}

void UIPopup::OnEscapeEvent()
{
    if (m_IsDontEscapeEvent)
        return;
    std::uint64_t const filling = m_Filling;
    // Emptied before the call, so the action runs once and one set by a refill during the call is
    // kept.
    if (auto escape = std::exchange(m_EscapeCallback, nullptr))
        escape();
    // The escape action may have filled the popup anew; that new popup stays.
    if (m_Filling == filling)
        DisposeObject();
}

void UIPopup::ReturnButtons()
{
    // The member list is emptied first, so a second call finds nothing and no button is pushed to
    // the pool twice.
    auto buttons = std::exchange(m_ButtonList, {});
    for (UIPopupButton* button : buttons)
        if (button)
            button->DisposeObject();
}

void UIPopup::RunExitEvent()
{
    if (m_IsExitEvent && m_ExitCallback) {
        auto exit = std::exchange(m_ExitCallback, nullptr);
        // Callback and flag are both cleared before the call: an exit action that refills the
        // popup comes back here through BeginRefill and would otherwise run itself again.
        m_IsExitEvent = false;
        exit();
    }
}

void UIPopup::FinishClose()
{
    if (auto dispose = std::exchange(m_DisposeCallback, nullptr))
        dispose();
    // The back key's lock ends with a close; a refill without one keeps it until DontEscapeEvent
    // is called.
    m_IsDontEscapeEvent = false;
    // The buttons go back before the exit action, which may fill the popup anew and would lose its
    // new buttons if the order were swapped.
    ReturnButtons();
    RunExitEvent();
}

void UIPopup::DisposeObject()
{
    FinishClose();
}

void UIPopup::BeginRefill()
{
    ++m_Filling;
    ReturnButtons();
    // An exit armed by the content being replaced has had its close: it runs now rather than never.
    RunExitEvent();
}
