/*
 * Drives one pooled chapter slot of the strip. UpdateUI must come first after a pop, as it stores
 * the chapter row that the lock, picture, number and touch all read. UpdateState then refreshes
 * the lock and picture for the same row whenever the strip is shown again.
 */
#include "game/ui/chapter/UIChapterSelectSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/chapter/ChapterEntryFlow.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/core/SceneObject.h"

#include <string>

void UIChapterSelectSlot::UpdateUI(ChapterSeqData const& chapterSeqData)
{
    m_ChapterSeqData = chapterSeqData;
    UpdatePossibleEnter();
    UpdateImage();
    UpdateText();
    Show();
}

void UIChapterSelectSlot::UpdateState()
{
    UpdatePossibleEnter();
    UpdateImage();
}

void UIChapterSelectSlot::UpdatePossibleEnter()
{
    // The answer is kept for OnTouch, so a touch follows the lock as it was last drawn; changed
    // progress counts only after the next refresh.
    m_IsPossibleEnter = DataManager::Instance().IsPossibleChapter(m_ChapterSeqData.INDEX);
    if (engine::SceneObject* lock = m_ObjectOfLock.Get())
        lock->SetActive(!m_IsPossibleEnter);
}

void UIChapterSelectSlot::UpdateImage()
{
    if (engine::Image* image = m_MainImage.Get())
        SpriteManager::Instance().UpdateChapterSelectThumbnail(*image, m_ChapterSeqData.INDEX);
}

void UIChapterSelectSlot::UpdateText()
{
    if (engine::Label* text = m_TextOfChapterNumber.Get())
        text->SetText(std::to_string(m_ChapterSeqData.INDEX));
}

void UIChapterSelectSlot::OnTouch()
{
    Varnock::SoundManager& sounds = Varnock::SoundManager::Instance();
    // A locked chapter answers with a toast and its own sound and never reaches the entry flow.
    if (!m_IsPossibleEnter) {
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(Varnock::TextManager::Instance().GetBundleText(kTEXT_LOCKED));
        sounds.PlayEffect(kSFX::LOCKED, 1);
        return;
    }
    sounds.PlayEffect(kSFX::TAB, 1);
    ChapterEntryFlow::Enter(m_ChapterSeqData);
}

void UIChapterSelectSlot::DisposeObject()
{
    // The slot goes back to the pool for reuse; its old row stays until the next UpdateUI
    // overwrites it.
    Varnock::PoolManager::Instance().Push<UIChapterSelectSlot>(this);
}
