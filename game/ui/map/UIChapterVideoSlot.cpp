/*
 * Fills a picture node with its thumbnail and title and covers it with a pooled lock when the
 * choice made bypasses it. UpdateState decides between Open and Lock, and UpdateUI draws that
 * result, so the state has to be updated first.
 */
#include "game/ui/map/UIChapterVideoSlot.h"

#include "game/manager/SpriteManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"

void UIChapterVideoSlot::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIChapterVideoSlot>(this);
    ReleaseLockObject();
    UIChapterBaseSlot::DisposeObject();
}

void UIChapterVideoSlot::ReleaseLockObject()
{
    if (UIChapterLockObject* lock = m_LockObject.Get())
        lock->DisposeObject();
    m_LockObject = {};
}

void UIChapterVideoSlot::UpdateState()
{
    UIChapterBaseSlot::UpdateState();
    m_StateEdition = IsBypassedAtChoice(false) ? kSTATE_EDITION::Lock : kSTATE_EDITION::Open;
}

void UIChapterVideoSlot::UpdateUI()
{
    if (m_Data) {
        if (engine::Image* thumbnail = m_ImageOfThumnail.Get())
            SpriteManager::Instance().UpdateVideoSlotThumnail(*thumbnail, m_Data->THUMBNAIL);
        if (engine::Label* title = m_TextOfTitle.Get())
            title->SetText(Varnock::TextManager::Instance().GetBundleText(m_Data->STRING_INDEX));
    }
    UpdateStateUI();
    Show();
}

void UIChapterVideoSlot::UpdateStateUI()
{
    bool const isEpilogue = m_Data && m_Data->TYPE == ChapterIndividualSeqData::kTYPE::Epilogue;
    // Only an UnActive node is blurred, and an epilogue stays sharp even then.
    if (engine::SceneObject* blur = m_ObjectOfBlur.Get())
        blur->SetActive(!isEpilogue && m_State == kSTATE::UnActive);
    bool const isLock = m_StateEdition == kSTATE_EDITION::Lock;
    if (engine::SceneObject* main = m_ObjectOfMain.Get())
        main->SetActive(!isLock);
    if (engine::Transform* holder = m_TransOfLock.Get())
        holder->GetSceneObject().SetActive(isLock);
    // Done before the early return, so a node that has just become open also gives back the lock
    // from its previous drawing.
    ReleaseLockObject();
    if (!isLock)
        return;
    if (UIChapterLockObject* lock = Varnock::PoolManager::Instance().Pop<UIChapterLockObject>(m_TransOfLock.Get())) {
        m_LockObject = engine::Ref<UIChapterLockObject>(lock);
        lock->Show();
    }
}

void UIChapterVideoSlot::Show()
{
    // Lock outranks Hide here, so a bypassed node is shown with its lock even when its state would
    // keep it off the map.
    if (m_State != kSTATE::Hide || m_StateEdition == kSTATE_EDITION::Lock)
        SBehaviour::Show();
}
