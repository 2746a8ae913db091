/*
 * Puts a text, a look and two actions on a pooled button, and on a touch runs the caller's action
 * first and the popup's close action second. DisposeObject clears both before the button returns
 * to the pool, so UpdateUI has to set them again on each reuse.
 */
#include "framework/popup/UIPopupButton.h"

#include "framework/object/SDebug.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void UIPopupButton::UpdateUI(engine::Vec3 localPos, std::string const& buttonText, int spriteIndex, std::function<void()> touchCallback,
    std::function<void()> closeCallback)
{
    CacheTransform().SetLocalPosition(localPos);
    engine::Label* label = m_ButtonText.Get();
    if (label)
        label->SetText(buttonText);
    m_TouchCallback = std::move(touchCallback);
    SetDisposeCallback(std::move(closeCallback));
    // Without a label the whole style is skipped, the button image included; position and actions
    // are set by now.
    if (!label)
        return;
    // With no styles listed, spriteIndex is ignored and the label moves back to the button's
    // origin.
    if (m_ButtonSpriteList.empty()) {
        label->GetTransform().SetLocalPosition({ 0, 0, 0 });
        return;
    }
    // Only the popup's own styles 0 and 1 are ever asked for; anything else is a caller's mistake.
    Varnock::SDebug::Assert("popup button style", spriteIndex >= 0 && spriteIndex < static_cast<int>(m_ButtonSpriteList.size()));
    UIPopupSpriteButtonData const& style = m_ButtonSpriteList[static_cast<std::size_t>(spriteIndex)];
    label->GetTransform().SetLocalPosition({ style.PosX, 0, 0 });
    label->SetColor(style.FontColor);
    Varnock::TextManager::Instance().ApplyMaterialPresetAsShared(style.FontEffect, *label);
    if (engine::Image* image = m_ButtonImage.Get())
        image->SetSprite(style.ButtonSprite);
}

void UIPopupButton::OnTouchButton()
{
    // Copies: the touch action may refill the popup, which hands this button back to the pool.
    auto touch = m_TouchCallback;
    auto close = m_DisposeCallback;
    if (touch)
        touch();
    if (close)
        close();
}

void UIPopupButton::DisposeObject()
{
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIPopupButton>())
        pool.Create<UIPopupButton>(std::string(GetPrefabPath()), 2);
    // Clearing both releases what they captured while the button waits in the pool. A touch in
    // progress is not cut short, as OnTouchButton runs its own copies.
    m_TouchCallback = nullptr;
    m_DisposeCallback = nullptr;
    pool.Push<UIPopupButton>(this);
}
