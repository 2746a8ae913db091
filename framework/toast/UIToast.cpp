/*
 * Runs one pooled toast from its appearance to its return. A text code is first turned into a
 * string and then follows the message path, where the end of the animation finishes the toast; the
 * duration path switches the animation off and lets a delayed call finish it. Both paths end in
 * DisposeObject, which restores the animation and the alpha before the push, so the next user of
 * the copy can take either path.
 */
#include "framework/toast/UIToast.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/constants/FrameworkConstants.h"

namespace Varnock {

void UIToast::PlayToastEffect()
{
    SoundManager::Instance().PlayEffect(std::string(FrameworkConstants::kSFX_TOAST), 1);
}

void UIToast::Show(int toastTextCode, bool isLocalText)
{
    auto const& texts = TextManager::Instance();
    std::string const message = isLocalText ? texts.GetLocalText(toastTextCode) : texts.GetBundleText(toastTextCode);
    UpdateLocation(kLOCATION::Middle);
    Show(message);
}

void UIToast::Show(std::string const& toastMessage)
{
    PlayToastEffect();
    if (auto* label = m_Text.Get())
        label->SetText(toastMessage);
    UpdateLocation(kLOCATION::Middle);
    SUI::Show();
    if (auto* animation = m_Animation.Get()) {
        // The callback keeps a Ref and resolves it only when the animation ends, so a toast
        // destroyed in the meantime is skipped.
        engine::Ref<UIToast> self(this);
        animation->Show([self] {
            if (auto* toast = self.Get())
                toast->EndCallback();
        });
    }
}

void UIToast::Show(float duration, std::string const& toastMessage)
{
    PlayToastEffect();
    if (auto* label = m_Text.Get())
        label->SetText(toastMessage);
    // Stays off for the whole life of a still toast; DisposeObject turns it on again.
    if (auto* animation = m_Animation.Get())
        animation->SetEnabled(false);
    if (auto* group = m_CanvasGroup.Get())
        group->SetAlpha(1);
    UpdateLocation(kLOCATION::Top);
    SUI::Show();
    // A second show restarts the time: a 2 second toast shown again after 1 second ends at 3
    // seconds, not at 2.
    if (m_Timer)
        m_Timer->Kill();
    engine::Ref<UIToast> self(this);
    m_Timer = engine::Tweens::DelayedCall(duration, [self] {
        if (auto* toast = self.Get())
            toast->DisposeObject();
    });
    m_Timer->SetTarget(*this);
}

void UIToast::UpdateLocation(kLOCATION location)
{
    auto& transform = CacheTransform();
    switch (location) {
    case kLOCATION::Middle:
        transform.SetLocalPosition({ 0, 0, 0 });
        break;
    case kLOCATION::Top:
        transform.SetLocalPosition({ kTOP_LOCATION.x, kTOP_LOCATION.y, 0 });
        break;
    }
}

void UIToast::EndCallback()
{
    DisposeObject();
}

void UIToast::DisposeObject()
{
    m_Coroutine = {};
    // This may run inside the timer's own callback. Moving the pointer to a local empties the
    // member first and keeps the tween alive until Kill returns.
    if (auto timer = std::move(m_Timer))
        timer->Kill();
    if (auto* animation = m_Animation.Get())
        animation->SetEnabled(true);
    // The hide at the end of the animation leaves the toast faded out; the next show starts from the full look.
    if (auto* group = m_CanvasGroup.Get())
        group->SetAlpha(1);
    // Comes last because the toast belongs to the pool from here on and must already be reset.
    PoolManager::Instance().Push<UIToast>(this);
}

}
