/*
 * Adds a title and joined opening and closing animations to the popup. Show plays the animations
 * with their from flag set, DisposeObject with it cleared, and only the end of the closing reaches
 * FinishClose. m_Sequence holds the one that is running, and m_IsPlayEscapeAnimation marks a close
 * under way until Hide or BeginRefill clears it.
 */
#include "framework/popup/UITitlePopup.h"

#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

void UITitlePopup::TitleStringText(std::string const& stringText)
{
    if (engine::Label* label = m_LabelTextTitle.Get())
        label->SetText(stringText);
}

void UITitlePopup::TitleLocalText(int localText)
{
    TitleStringText(Varnock::TextManager::Instance().GetLocalText(localText));
}

void UITitlePopup::TitleBundleText(int bundleText)
{
    TitleStringText(Varnock::TextManager::Instance().GetBundleText(bundleText));
}

engine::SequencePtr UITitlePopup::Build(bool isFrom)
{
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    // Empty references and animations that yield no tween are skipped, so the sequence may end up
    // with nothing in it.
    for (auto const& ref : m_TweenAnimations) {
        engine::TweenAnimation* animation = ref.Get();
        if (!animation)
            continue;
        animation->SetFrom(isFrom);
        if (auto tween = animation->CreateTween(true))
            sequence->Join(tween);
    }
    return sequence;
}

void UITitlePopup::Show()
{
    UIPopup::Show();
    // An animation still running is completed before the next one is built from the same
    // m_TweenAnimations, so two sequences do not drive the same objects.
    if (auto running = std::exchange(m_Sequence, nullptr))
        running->Complete();
    m_Sequence = Build(true);
    m_Sequence->Play();
}

void UITitlePopup::DisposeObject()
{
    if (m_IsPlayEscapeAnimation)
        return;
    m_IsPlayEscapeAnimation = true;
    if (auto running = std::exchange(m_Sequence, nullptr))
        running->Complete();
    m_Sequence = Build(false);
    engine::Ref<UITitlePopup> self(this);
    m_Sequence->OnComplete([self] {
        UITitlePopup* popup = self.Get();
        if (!popup)
            return;
        // Cleared before FinishClose, whose exit action may show the popup again and store a new
        // sequence here.
        popup->m_Sequence = nullptr;
        if (engine::RectTransform* root = popup->m_RectTransform.Get())
            root->SetLocalScale({ 1, 1, 0 });
        popup->FinishClose();
    });
    m_Sequence->Play();
}

void UITitlePopup::ResetLook()
{
    if (engine::RectTransform* root = m_RectTransform.Get()) {
        root->SetSizeDelta({ 1, 1 });
        root->SetAnchoredPosition({ 0, 0 });
    }
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(1);
}

void UITitlePopup::Hide()
{
    ResetLook();
    m_IsPlayEscapeAnimation = false;
    GetSceneObject().SetActive(false);
}

void UITitlePopup::BeginRefill()
{
    if (m_IsPlayEscapeAnimation) {
        // The close is called off where it stands: rewound to the look it started from, the popup's own,
        // from which the opening then plays.
        if (auto closing = std::exchange(m_Sequence, nullptr)) {
            closing->Rewind();
            closing->Kill();
        }
        m_IsPlayEscapeAnimation = false;
    }
    // A close called off above had not reached FinishClose, so this call is what returns its
    // buttons and runs its exit action.
    UIPopup::BeginRefill();
}

void UITitlePopup::OnDestroy()
{
    if (m_Sequence)
        m_Sequence->Kill();
}
