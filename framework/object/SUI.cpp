#include "framework/object/SUI.h"

#include "framework/ui/UIOrderManager.h"
#include "game/constants/FrameworkConstants.h"

namespace Varnock {

void SUI::Awake()
{
    ParentCanvasTag = FrameworkConstants::GetTagToLayer(GetSceneObject().Layer());
    OnAwake();
}

void SUI::DisposeObject()
{
    if (m_DisposeCallback) {
        // Cleared before the call, so a callback that disposes this screen again does not run twice.
        auto callback = std::move(m_DisposeCallback);
        m_DisposeCallback = nullptr;
        callback();
    }
    UIOrderManager::Instance().UnRegisterSUI(this);
}

void SUI::UpdateUI(bool isEscapeEvent, bool isTopCheckable)
{
    IsEscapeEvent = isEscapeEvent;
    IsTopCheckable = isTopCheckable;
}

void SUI::Initialization()
{
    UpdateUI(true, true);
    UIOrderManager::Instance().RegisterSUI(this);
}

}
