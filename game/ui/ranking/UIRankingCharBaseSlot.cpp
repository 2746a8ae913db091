/*
 * Fills one ranking entry and passes its touches on. The base UpdateUI stores the server's data,
 * looks up the table row and runs the drawing steps; the big and small slots supply their own way
 * of drawing the rank. The unlock flag is read once per update and then decides the portrait, the
 * name, the vote button and whether a touch opens the popup.
 */
#include "game/ui/ranking/UIRankingCharBaseSlot.h"

#include "game/constants/Constants.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/ranking/UIRanking.h"
#include "game/ui/ranking/UIRankingVotePopup.h"

#include "framework/object/ActiveFlags.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundEffects.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include <string>

namespace {

// The character whose picture stands in for one without a ranking portrait.
constexpr int kFALLBACK_CHARACTER = 1;

}

void UIRankingCharBaseSlot::UpdateUI(CharacterRankingData const& data)
{
    // Both records and the flag are set before any drawing step, since those steps read the
    // members and take no arguments.
    m_ServerRankingData = data;
    m_RankingData = TableManager::Instance().GetRankingData(data.CHAR_CODE);
    m_IsUnlock = m_RankingData.IsUnLock();
    UpdateMainImageUI();
    UpdateNameUI();
    UpdateVoteCountUI();
    UpdateRankingUI();
    Show();
}

void UIRankingCharBaseSlot::UpdateMainImageUI()
{
    if (engine::Image* image = m_ImageOfMain.Get()) {
        SpriteManager& sprites = SpriteManager::Instance();
        sprites.UpdateRankingCharacterImage(*image, m_ServerRankingData.CHAR_CODE, m_IsUnlock);
        // An empty sprite after the first call means there is no portrait for this character. The
        // fallback is tried once, with the same unlock flag, so a locked character still gets the
        // locked look.
        if (!image->GetSprite())
            sprites.UpdateRankingCharacterImage(*image, kFALLBACK_CHARACTER, m_IsUnlock);
    }
    Varnock::SetActive(m_ObjectOfVoteButton, m_IsUnlock);
}

void UIRankingCharBaseSlot::UpdateNameUI()
{
    if (engine::Label* name = m_TextOfName.Get())
        name->SetText(m_IsUnlock ? Varnock::TextManager::Instance().GetBundleText(m_ServerRankingData.CHAR_CODE) : std::string(kLOCKED_NAME));
}

void UIRankingCharBaseSlot::UpdateVoteCountUI()
{
    if (engine::Label* count = m_TextOfVoteCount.Get())
        count->SetText(std::to_string(m_ServerRankingData.VOTE_COUNT));
}

void UIRankingCharBaseSlot::OnTouchVote()
{
    // The button is already off for a locked character; this check also covers a call that arrives
    // some other way.
    if (!m_IsUnlock)
        return;
    Varnock::PlayEffect(kSFX::GENERAL_BT);
    // The code is copied so that the callback does not depend on this slot, which a ranking
    // refresh may hand to another character.
    int const charIndex = m_ServerRankingData.CHAR_CODE;
    UIInstanceManager::Instance().Create<UIRankingVotePopup>([charIndex](UIRankingVotePopup* popup) { popup->UpdateUI(charIndex); },
        Constants::kPREFAB_RANKING_UI_RANKING_VOTE_POPUP);
}

void UIRankingCharBaseSlot::OnPointer(bool isPointer)
{
    // Only entering is reported; leaving a slot does not move the list.
    if (isPointer)
        UIInstanceManager::Instance().SendObject<UIRanking>(UIRanking::kNOTIFY::ENTER_SLOT, this);
}

void UIRankingCharBigSlot::DisposeObject()
{
    // Each size goes back under its own type, the same one UIRanking pops it by.
    Varnock::PoolManager::Instance().Push<UIRankingCharBigSlot>(this);
}

void UIRankingCharBigSlot::UpdateUI(CharacterRankingData const& data)
{
    // The base call comes first because it stores the rank that the frame is chosen by.
    UIRankingCharBaseSlot::UpdateUI(data);
    if (engine::Image* frame = m_ImageOfFrame.Get())
        SpriteManager::Instance().UpdateRankingCharacterFrame(*frame, m_ServerRankingData.RANK);
}

void UIRankingCharBigSlot::UpdateRankingUI()
{
    if (engine::Image* badge = m_ImageOfRanking.Get())
        SpriteManager::Instance().UpdateRankingCharacterIcon(*badge, m_ServerRankingData.RANK);
}

void UIRankingCharSmallSlot::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIRankingCharSmallSlot>(this);
}

void UIRankingCharSmallSlot::UpdateRankingUI()
{
    // Rows write the rank as a number, where big slots pick a badge picture for it.
    if (engine::Label* rank = m_TextOfRanking.Get())
        rank->SetText(std::to_string(m_ServerRankingData.RANK));
}
