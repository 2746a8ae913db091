/*
 * Keeps one spinner screen and delays its image with a routine that each Show starts and each Hide
 * stops.
 */
#include "game/ui/common/UINetworkProgress.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"

void UINetworkProgress::SetLoading(bool shown)
{
    auto& screens = UIInstanceManager::Instance();
    if (!shown) {
        screens.Hide<UINetworkProgress>();
        return;
    }
    if (!screens.IsCreated<UINetworkProgress>())
        screens.Create<UINetworkProgress>(Constants::kPREFAB_COMMON_UI_NETWORK_PROGRESS);
    // Needed after creation too, because Initialization leaves the screen hidden.
    screens.Show<UINetworkProgress>();
}

void UINetworkProgress::Initialization()
{
    SUI::Initialization();
    Hide();
}

void UINetworkProgress::Show()
{
    SUI::Show();
    // A repeated show starts the wait over, so two routines never run at once.
    StopRoutine(m_ShowRoutine);
    m_ShowRoutine = StartRoutine(ShowImage());
}

void UINetworkProgress::Hide()
{
    SUI::Hide();
    // Without this, a wait still running would switch the image on after the hide.
    StopRoutine(m_ShowRoutine);
    m_ShowRoutine = {};
    if (engine::SceneObject* image = m_Object.Get())
        image->SetActive(false);
}

engine::Routine UINetworkProgress::ShowImage()
{
    co_await engine::WaitSeconds { kSHOW_DELAY };
    if (engine::SceneObject* image = m_Object.Get())
        image->SetActive(true);
}
