/*
 * Follows a busy event: true shows the object, false hides it. Showing restarts a timer and turns
 * the visible root off; Update adds up frame times and turns the root on once the delay has
 * passed. m_Busy is the live subscription, while m_Source remembers the event so that a notice can
 * subscribe again.
 */
#include "framework/ui/UIBaseNetworkProgress.h"

#include "framework/network/PacketManager.h"
#include "framework/object/ActiveFlags.h"
#include "framework/ui/UIOrderManager.h"

#include "engine/core/Time.h"

namespace Varnock {

void UIBaseNetworkProgress::Initialization() { Initialization(PacketManager::OnConnect()); }

void UIBaseNetworkProgress::Initialization(BusyEvent& busy)
{
    SUI::Initialization();
    Subscribe(busy);
    Hide();
}

void UIBaseNetworkProgress::Subscribe(BusyEvent& busy)
{
    if (m_Busy == &busy)
        return;
    Unsubscribe();
    busy.AddUnique(this, &UIBaseNetworkProgress::UpdateState);
    m_Busy = &busy;
    m_Source = &busy;
}

void UIBaseNetworkProgress::Unsubscribe()
{
    if (m_Busy)
        m_Busy->Remove(this, &UIBaseNetworkProgress::UpdateState);
    m_Busy = nullptr;
}

void UIBaseNetworkProgress::UpdateState(bool isConnect)
{
    if (isConnect)
        Show();
    else
        Hide();
}

void UIBaseNetworkProgress::Show()
{
    // A repeated busy report while shown must not restart the delay, or a visible root would
    // vanish again.
    if (GetSceneObject().ActiveSelf())
        return;
    GetSceneObject().SetActive(true);
    m_ShowTime = 0;
    SetActive(m_Root, false);
}

void UIBaseNetworkProgress::Update()
{
    m_ShowTime += engine::Time::DeltaTime();
    // With frames of 0.1 s the root stays off after the first and comes on in the second, at 0.2.
    if (m_ShowTime > kDELAY_SHOW_PROGRESS && !IsActive(m_Root))
        SetActive(m_Root, true);
}

void UIBaseNetworkProgress::Notify(engine::EnumValue notice)
{
    auto const value = notice.As<kNOTIFY>();
    if (value == kNOTIFY::ConnectDownloadProgress && m_Source)
        Subscribe(*m_Source);
    else if (value == kNOTIFY::DisconnectDownloadProgress)
        Unsubscribe();
}

void UIBaseNetworkProgress::DisposeObject()
{
    Unsubscribe();
    // Cleared so that a later Connect notice cannot subscribe a disposed screen again.
    m_Source = nullptr;
    // Leaves the canvas order without the dispose callback.
    UIOrderManager::Instance().UnRegisterSUI(this);
}

}
