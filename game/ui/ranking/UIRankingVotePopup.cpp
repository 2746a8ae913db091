/*
 * Lets the player pick how many tickets to spend on one character and sends them as one request.
 * UpdateUI stores the character and the tickets held and prepares the slider; a slider change
 * rewrites the to-spend label, and confirm reads the slider again for the quantity. m_IsVote spans
 * the time from request to answer, and m_SequenceOfEscape is set while an opening or closing
 * animation runs; together they decide when the popup may close. Callbacks hold a Ref and look the
 * popup up again, because it may be gone when they run.
 */
#include "game/ui/ranking/UIRankingVotePopup.h"

#include "game/constants/Constants.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/DataManager.h"
#include "game/network/NetworkManager.h"
#include "game/services/RankingManager.h"
#include "game/ui/common/UIRewardPopup.h"
#include "game/ui/ranking/UIRanking.h"

#include "framework/sound/SoundEffects.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/text/TextFormat.h"

#include <cmath>
#include <string>
#include <utility>

int UIRankingVotePopup::RoundToEven(float value)
{
    // The floor goes downwards for negative values too, which keeps the fraction in [0, 1): -1.5
    // has floor -2 and fraction 0.5, and as -2 is even the result is -2.
    double const floor = std::floor(static_cast<double>(value));
    double const fraction = static_cast<double>(value) - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0))
        return static_cast<int>(floor) + 1;
    return static_cast<int>(floor);
}

void UIRankingVotePopup::Initialization()
{
    SUI::Initialization();
    if (engine::Slider* slider = m_SliderOfVote.Get())
        slider->OnValueChanged().Add(this, &UIRankingVotePopup::OnValueChangedSlider);
    if (m_SequenceOfEscape)
        return;
    // A close asked for while the opening plays is ignored, as one asked for while the closing plays.
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, false);
    // Emptying the pointer at the end of the opening is what lets a later Close(false) through.
    engine::Ref<UIRankingVotePopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        if (auto* popup = self.Get())
            popup->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}

void UIRankingVotePopup::UpdateUI(int charIndex)
{
    m_CharIndex = charIndex;
    m_MaxCount = DataManager::Instance().GetItemQty(Constants::kITEM_VOTE);
    auto const& texts = Varnock::TextManager::Instance();
    if (engine::Label* held = m_TextOfVoteCount.Get())
        held->SetText(engine::TextFormat::Format(texts.GetBundleText(kTEXT_VOTE_COUNT), m_MaxCount));
    engine::Slider* slider = m_SliderOfVote.Get();
    if (m_MaxCount < 2) {
        // Nothing to choose: the slider stands full and fixed, and the popup names what would be spent.
        if (slider) {
            slider->SetRange(slider->MinValue(), 2);
            slider->SetValueWithoutNotify(2);
            slider->SetInteractable(false);
        }
        // The label gets the real count, 0 or 1, although the slider stands at 2. OnTouchConfirm
        // makes the same distinction: it sends nothing for 0 tickets and exactly 1 for a single
        // one.
        SetToUseText(m_MaxCount);
        return;
    }
    if (slider) {
        // Only the upper end follows the tickets held; the lower end stays as the slider already
        // has it.
        slider->SetRange(slider->MinValue(), static_cast<float>(m_MaxCount));
        slider->SetValueWithoutNotify(1);
        slider->SetInteractable(true);
    }
    SetToUseText(1);
}

void UIRankingVotePopup::SetToUseText(int count)
{
    if (engine::Label* toUse = m_TextOfVoteCountToUse.Get())
        toUse->SetText(engine::TextFormat::Format(Varnock::TextManager::Instance().GetBundleText(kTEXT_VOTE_COUNT_TO_USE), count));
}

void UIRankingVotePopup::OnValueChangedSlider(float value)
{
    // Rounded as in OnTouchConfirm, so the number shown is the number sent.
    SetToUseText(RoundToEven(value));
}

void UIRankingVotePopup::MoveSlider(float step)
{
    engine::Slider* slider = m_SliderOfVote.Get();
    if (!slider || !slider->Interactable())
        return;
    Varnock::PlayEffect(kSFX::GENERAL_BT);
    // SetValue reports the change, unlike the silent setter in UpdateUI, so the label follows
    // through OnValueChangedSlider.
    slider->SetValue(slider->Value() + step);
}

void UIRankingVotePopup::OnTouchPlus()
{
    MoveSlider(1);
}

void UIRankingVotePopup::OnTouchMinus()
{
    MoveSlider(-1);
}

void UIRankingVotePopup::OnTouchConfirm()
{
    // Close sets m_MaxCount to 0, so a confirm touched during the closing animation stops here as
    // well.
    if (m_MaxCount <= 0 || m_IsVote)
        return;
    m_IsVote = true;
    Varnock::PlayEffect(kSFX::VOTE);
    engine::Slider const* slider = m_SliderOfVote.Get();
    // With one ticket the fixed slider reads 2, so its value must not be used.
    int const quantity = m_MaxCount == 1 || !slider ? 1 : RoundToEven(slider->Value());
    // Copied for the answer, since Close zeroes the member and the popup may no longer exist by
    // then.
    int const charIndex = m_CharIndex;
    engine::Ref<UIRankingVotePopup> self(this);
    NetworkManager::Instance().ReqVoteCharacterRank(charIndex, quantity, [self, charIndex, quantity](bool isError) {
        UIRankingVotePopup* popup = self.Get();
        if (isError) {
            // Nothing was counted: keep the tickets and let the player try again or close the popup.
            if (popup)
                popup->m_IsVote = false;
            if (UIToastCanvas* toasts = UIToastCanvas::Instance())
                toasts->ShowToast(Varnock::TextManager::Instance().GetBundleText(kTEXT_VOTE_FAILED));
            return;
        }
        // The server counted the votes: they are spent whether or not the popup is still there.
        DataManager::Instance().RemoveItemQty(Constants::kITEM_VOTE, quantity);
        AchieveManager::Instance().CheckAchievements({ AchieveManager::kTYPE::SpendItem });
        // The votes are added before UIRanking is notified, so its update can already read the new
        // count.
        RankingManager::Instance().VoteCharacter(charIndex, quantity);
        auto& screens = UIInstanceManager::Instance();
        screens.Notify<UIRanking>(UIRanking::kNOTIFY::UpdateRank);
        if (!popup)
            return;
        popup->m_IsVote = false;
        // Close ends by destroying the popup by type, so it may only run for the instance the
        // manager currently holds.
        if (screens.GetObject<UIRankingVotePopup>() == popup)
            popup->Close(true);
    });
}

void UIRankingVotePopup::OnEscapeEvent()
{
    if (m_IsVote)
        return;
    Varnock::PlayEffect(kSFX::CANCEL);
    Close(false);
}

void UIRankingVotePopup::Close(bool afterVote)
{
    if (m_IsClosing)
        return;
    if (m_SequenceOfEscape) {
        // The player's close waits for the opening; a counted vote does not, or the popup would stay open
        // over tickets that are spent already.
        if (!afterVote)
            return;
        std::exchange(m_SequenceOfEscape, nullptr)->Kill();
    }
    m_IsClosing = true;
    m_CharIndex = 0;
    m_MaxCount = 0;
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, true);
    engine::Ref<UIRankingVotePopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        UIRankingVotePopup* popup = self.Get();
        if (!popup)
            return;
        popup->m_SequenceOfEscape = nullptr;
        UIInstanceManager::Instance().Destroy<UIRankingVotePopup>();
    });
    m_SequenceOfEscape->Play();
}

void UIRankingVotePopup::OnDestroy()
{
    if (auto sequence = std::exchange(m_SequenceOfEscape, nullptr))
        sequence->Kill();
}
