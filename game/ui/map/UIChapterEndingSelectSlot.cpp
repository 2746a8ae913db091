/*
 * Runs the enter and exit movements of an ending branch and opens its chapter map when the enter
 * movement completes. A touch on an open branch fetches the clips and then calls OnPointerEnter,
 * whose sequence ends in EnterChapterMap; a locked branch answers with a sound and a toast. A flag
 * shared by the branches makes touches on open ones do nothing while an enter movement runs.
 * EnterChapterMap, DisposeObject and an open branch's OnPointerExit lower it again.
 */
#include "game/ui/map/UIChapterEndingSelectSlot.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/map/UIChapterMap.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

namespace {

// Shared by every ending branch of one running game, so a finished test never leaves a movement behind.
struct EndingSlotShared {
    bool isDirection { false };
};

EndingSlotShared& Shared()
{
    return engine::Runtime::Current().Locals().Get<EndingSlotShared>();
}

}

bool UIChapterEndingSelectSlot::IsDirection()
{
    return Shared().isDirection;
}

void UIChapterEndingSelectSlot::SetIsDirection(bool isDirection)
{
    Shared().isDirection = isDirection;
}

void UIChapterEndingSelectSlot::UpdateUI(ChapterSeqData const& data)
{
    m_Data = data;
    // Has to run before OnPointerExit, which returns at once while the branch counts as closed and
    // would leave a newly opened one without its exit movement.
    UpdatePossibleEnter();
    OnPointerExit();
    SpriteManager& sprites = SpriteManager::Instance();
    if (engine::Image* image = m_ImageOfDefault.Get())
        sprites.UpdateEndingImage(*image, m_Data.IF.CHAR_CODE, false);
    if (engine::Image* image = m_ImageOfHover.Get())
        sprites.UpdateEndingImage(*image, m_Data.IF.CHAR_CODE, true);
    UpdateText();
    Show();
}

void UIChapterEndingSelectSlot::UpdatePossibleEnter()
{
    m_IsPossibleEnter = DataManager::Instance().IsPossibleChapter(m_Data.INDEX);
}

void UIChapterEndingSelectSlot::UpdateText()
{
    if (engine::Label* text = m_TextOfHover.Get())
        text->SetText(Varnock::TextManager::Instance().GetBundleText(m_Data.TITLE_STRING));
}

void UIChapterEndingSelectSlot::KillMovement()
{
    if (m_TweenSequence)
        m_TweenSequence->Kill();
    // Dropping the pointer as well keeps later OnComplete calls off a killed sequence.
    m_TweenSequence = nullptr;
}

engine::SequencePtr UIChapterEndingSelectSlot::BuildMovement(bool isEnter)
{
    // The earlier movement goes first, so enter and exit do not pull the same animations two ways.
    KillMovement();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    for (TweenFact const& fact : m_TweenFact) {
        engine::TweenAnimation* animation = fact.TWEEN_ANIMATION.Get();
        if (!animation)
            continue;
        animation->SetDuration(m_AnimationTime);
        // LocalMove takes the vector pair as its end value; the other types take the float pair.
        if (animation->Type() == engine::TweenAnimation::kTYPE::LocalMove)
            animation->SetEndValue(isEnter ? fact.VECTOR3_ENTER : fact.VECTOR3_EXIT);
        else
            animation->SetEndValue(isEnter ? fact.FLOAT_ENTER : fact.FLOAT_EXIT);
        // Joined tweens run side by side, not one after another. An animation that yields no tween
        // is left out.
        if (engine::TweenPtr tween = animation->CreateTween(true))
            sequence->Join(tween);
    }
    // Kept so that it can be killed later, and returned so that the caller can attach a completion
    // step.
    m_TweenSequence = sequence;
    return sequence;
}

void UIChapterEndingSelectSlot::OnPointerEnter()
{
    if (!m_IsPossibleEnter)
        return;
    SetIsDirection(true);
    UIInstanceManager::Instance().SendObject<UIChapterSelect>(UIChapterSelect::kNOTIFY::ENTER_ENDING_SLOT, this);
    Varnock::SoundManager::Instance().PlayEffect(kSFX::TAB, 1);
    // The slot may be gone when the movement completes, so the callback resolves it again and does
    // nothing if that fails.
    engine::Ref<UIChapterEndingSelectSlot> self(this);
    BuildMovement(true)->OnComplete([self] {
        if (UIChapterEndingSelectSlot* slot = self.Get())
            slot->EnterChapterMap();
    });
}

void UIChapterEndingSelectSlot::OnPointerExit()
{
    if (!m_IsPossibleEnter)
        return;
    // No completion step is attached here: only the enter movement leads to the map.
    BuildMovement(false);
    SetIsDirection(false);
}

void UIChapterEndingSelectSlot::OnTouch()
{
    if (!m_IsPossibleEnter) {
        Varnock::SoundManager::Instance().PlayEffect(kSFX::LOCKED, 1);
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(Varnock::TextManager::Instance().GetBundleText(kTEXT_LOCKED));
        return;
    }
    // Tested after the lock, so a closed branch still gives its sound and toast while another
    // branch is moving.
    if (IsDirection())
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
    // The chapter's clips are fetched first; the movement and then the map follow once they are there.
    engine::Ref<UIChapterEndingSelectSlot> self(this);
    ChapterEntryFlow::DownloadVideoBundle(m_Data.INDEX, [self] {
        if (UIChapterEndingSelectSlot* slot = self.Get())
            slot->OnPointerEnter();
    });
}

void UIChapterEndingSelectSlot::EnterChapterMap()
{
    ChapterEntryFlow::OpenChapterMap(m_Data);
    // Detached once the map is opened, so this sequence cannot call back here a second time.
    if (m_TweenSequence)
        m_TweenSequence->OnComplete(nullptr);
    SetIsDirection(false);
}

void UIChapterEndingSelectSlot::DisposeObject()
{
    // The completion step is removed before the kill, so ending the sequence cannot open a map for
    // a slot on its way to the pool.
    if (m_TweenSequence)
        m_TweenSequence->OnComplete(nullptr);
    KillMovement();
    if (UIChapterLine* line = m_Line.Get())
        line->DisposeObject();
    // Cleared so that the next use of this pooled slot does not dispose a line it no longer holds.
    m_Line = {};
    SetIsDirection(false);
    Varnock::PoolManager::Instance().Push<UIChapterEndingSelectSlot>(this);
}
