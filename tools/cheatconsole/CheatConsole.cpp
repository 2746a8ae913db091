/*
 * Ties four switches to developer flags and shows or hides the panel around them. Awake is the
 * gate: past it, each switch takes its flag's state and from then on passes changes through
 * ChangeDeveloperMode to DeveloperMode, which holds the flags. Opening and closing run through
 * UpdateCheatOpen, which also refreshes the version text.
 */
#include "tools/cheatconsole/CheatConsole.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"

#include "engine/core/DeviceInfo.h"

#include <string>

namespace CheatConsole {

void CheatConsole::Awake()
{
    DeveloperMode* developerMode = DeveloperMode::Instance();
    if (!developerMode || !developerMode->IsDeveloperBuild()) {
        GetSceneObject().SetActive(false);
        return;
    }
    // Set after the build test, so a console that is refused does not replace one already stored.
    m_Instance = engine::Ref<CheatConsole>(*this);
    BindToggle(m_ToggleOfShowAllMap.Get(), DeveloperModeFlags::ShowAllMap);
    BindToggle(m_ToggleOfShowOption.Get(), DeveloperModeFlags::ShowStoryOption);
    BindToggle(m_ToggleOfShowDebug.Get(), DeveloperModeFlags::ShowStoryDebug);
    BindToggle(m_ToggleOfShowConsoleDebug.Get(), DeveloperModeFlags::ShowDebugConsole);
}

void CheatConsole::BindToggle(engine::Toggle* toggle, DeveloperModeFlags flag)
{
    if (!toggle)
        return;
    // The state is shown without notifying, so displaying a flag does not write it back.
    // Instance() is used unchecked here because Awake has just tested it.
    toggle->SetIsOnWithoutNotify(DeveloperMode::Instance()->IsDevelopMode(flag));
    toggle->OnValueChanged().AddUnique(engine::HandlerKey::Explicit(this, static_cast<int>(flag)),
        [this, flag](bool isOn) { ChangeDeveloperMode(isOn, flag); }, this);
}

engine::Toggle* CheatConsole::ToggleOf(DeveloperModeFlags flag) const
{
    // The pairs must stay the same as those bound in Awake; a flag without a switch gives null.
    switch (flag) {
    case DeveloperModeFlags::ShowAllMap:
        return m_ToggleOfShowAllMap.Get();
    case DeveloperModeFlags::ShowStoryOption:
        return m_ToggleOfShowOption.Get();
    case DeveloperModeFlags::ShowStoryDebug:
        return m_ToggleOfShowDebug.Get();
    case DeveloperModeFlags::ShowDebugConsole:
        return m_ToggleOfShowConsoleDebug.Get();
    default:
        return nullptr;
    }
}

void CheatConsole::ChangeDeveloperMode(bool isOn, DeveloperModeFlags flag)
{
    DeveloperMode* developerMode = DeveloperMode::Instance();
    if (!developerMode)
        return;
    if (isOn)
        developerMode->AddDevelopMode(flag);
    else
        developerMode->RemoveDevelopMode(flag);
}

void CheatConsole::UpdateCheatOpen(bool isOpen)
{
    m_IsCheatPopupOpen = isOpen;
    UpdateVersionText();
    if (engine::SceneObject* close = m_ObjectOfClose.Get())
        close->SetActive(isOpen);
    if (engine::SceneObject* button = m_ObjectOfFlyingButton.Get())
        button->SetActive(!isOpen);
    if (engine::SceneObject* popup = m_ObjectOfPopup.Get())
        popup->SetActive(isOpen);
}

void CheatConsole::OnTouchDismiss()
{
    // Works both ways: m_IsCheatPopupOpen starts false, so the first touch opens the panel and the
    // second closes it.
    UpdateCheatOpen(!m_IsCheatPopupOpen);
}

void CheatConsole::UpdateVersionText()
{
    engine::Label* info = m_Info.Get();
    if (!info)
        return;
    std::string bundleVersion;
    // Without a DataManager, its server data or a VERSION in it, the text is still set and its "BV
    // : " line has no number.
    if (DataManager::HasInstance())
        if (ServerData const* server = DataManager::Instance().GetServerData(); server && server->VERSION)
            bundleVersion = std::to_string(server->VERSION->BUNDLE_VERSION);
    info->SetText("Version : " + engine::DeviceInfo::Current().appVersion + "\n" + "App Version : " + std::to_string(Constants::kVERSION)
        + "\n" + "BV : " + bundleVersion + "\n");
}

}
