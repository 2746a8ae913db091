/*
 * Draws a map node in one of four editions and answers touches on it. UpdateState picks the
 * edition from the node's data and the choice made, and UpdateUI then switches the matching
 * holders on, fills them with a pooled mark and shows the node. UpdateState therefore has to run
 * before UpdateUI, which only reads the result.
 */
#include "game/ui/map/UIChapterNomalSlot.h"

#include "game/ui/map/UIChapterEndingObject.h"
#include "game/ui/map/UIChapterFinishObject.h"
#include "game/ui/map/UIChapterLockObject.h"

#include "framework/object/ActiveFlags.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "game/constants/SharedEnums.h"

#include "engine/core/SceneObject.h"

namespace {

using Varnock::SetActive;

}

void UIChapterNomalSlot::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIChapterNomalSlot>(this);
    ReleaseAdditionalObject();
    UIChapterBaseSlot::DisposeObject();
}

void UIChapterNomalSlot::ReleaseAdditionalObject()
{
    if (UIChapterAdditionalObject* mark = m_AdditionalObject.Get())
        mark->DisposeObject();
    m_AdditionalObject = {};
}

void UIChapterNomalSlot::UpdateState()
{
    UIChapterBaseSlot::UpdateState();
    using kTYPE = ChapterIndividualSeqData::kTYPE;
    kTYPE const type = m_Data ? m_Data->TYPE : kTYPE {};
    m_StateEdition = type == kTYPE::ChapterFinish ? kSTATE_EDITION::Finish : type == kTYPE::Ending ? kSTATE_EDITION::Ending : kSTATE_EDITION::Nomal;
    // Tested last so that it overrides the type: an ending that was bypassed is drawn locked, not
    // as an ending.
    if (IsBypassedAtChoice(true))
        m_StateEdition = kSTATE_EDITION::Lock;
}

void UIChapterNomalSlot::UpdateUI()
{
    UpdateStateUI();
    Show();
}

void UIChapterNomalSlot::UpdateObjectActive()
{
    bool const isLock = m_StateEdition == kSTATE_EDITION::Lock;
    bool const isFinish = m_StateEdition == kSTATE_EDITION::Finish || m_StateEdition == kSTATE_EDITION::Ending;
    if (engine::SceneObject* open = m_ObjectOfOpen.Get())
        open->SetActive(!isLock);
    SetActive(m_TransOfLock.Get(), isLock);
    SetActive(m_TransOfFinishOrEnding.Get(), isFinish);
}

void UIChapterNomalSlot::UpdateStateUI()
{
    UpdateObjectActive();
    // A node can be redrawn while it still holds a mark. The old one goes back first, since
    // m_AdditionalObject can track only one.
    ReleaseAdditionalObject();
    auto& pool = Varnock::PoolManager::Instance();
    UIChapterAdditionalObject* mark = nullptr;
    switch (m_StateEdition) {
    case kSTATE_EDITION::Ending:
        mark = pool.Pop<UIChapterEndingObject>(m_TransOfFinishOrEnding.Get());
        break;
    case kSTATE_EDITION::Finish:
        mark = pool.Pop<UIChapterFinishObject>(m_TransOfFinishOrEnding.Get());
        break;
    case kSTATE_EDITION::Lock:
        mark = pool.Pop<UIChapterLockObject>(m_TransOfLock.Get());
        break;
    case kSTATE_EDITION::Nomal:
        break;
    }
    if (mark && m_Data) {
        m_AdditionalObject = engine::Ref<UIChapterAdditionalObject>(mark);
        mark->UpdateUI(*m_Data);
    }
    if (engine::CanvasGroup* icon = m_IconCanvasGroup.Get())
        icon->SetAlpha(m_State == kSTATE::Active ? 1.0f : 0.5f);
}

void UIChapterNomalSlot::Show()
{
    // A node in the Hide state is left as it is, except when locked: a bypassed node still has to
    // appear with its lock.
    if (m_State == kSTATE::Hide && m_StateEdition != kSTATE_EDITION::Lock)
        return;
    SBehaviour::Show();
    if (Varnock::TweenAnimSeq* current = m_TweenOfShow.Get()) {
        // Rewound for each node shown, so a reused one does not keep the end of an earlier run;
        // only the current episode then plays it.
        current->Rewind();
        if (IsCurrentEpisode())
            current->Show();
    }
}

void UIChapterNomalSlot::OnTouch()
{
    if (IsCurrentEpisode())
        PlayFromMap();
    else if (m_StateEdition == kSTATE_EDITION::Lock && GetSceneObject().ActiveInHierarchy())
        // A node drawn locked answers like every other unavailable control; played nodes stay quiet.
        Varnock::SoundManager::Instance().PlayEffect(kSFX::LOCKED, 1);
}
