#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

#include <vector>

// Spends vote tickets on one character: the slider picks how many, confirm sends the vote, and only a vote
// the server accepted takes the tickets from the save, adds the votes to the ranking and closes the popup.
// A refused or lost vote spends nothing and leaves the popup ready for another try or for closing.
class UIRankingVotePopup : public Varnock::SUI {
public:
    // Server texts: the tickets held and the tickets to spend, each with "{0}".
    static constexpr int kTEXT_VOTE_COUNT = 3005;
    static constexpr int kTEXT_VOTE_COUNT_TO_USE = 3006;
    // Shown when the vote did not reach the server or was refused.
    static constexpr int kTEXT_VOTE_FAILED = 5299;

    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;

    using SUI::UpdateUI;

    void Initialization() override;
    void UpdateUI(int charIndex);
    void OnEscapeEvent() override;

    void OnValueChangedSlider(float value);
    void OnTouchPlus();
    void OnTouchMinus();
    void OnTouchConfirm();

    void OnDestroy() override;

    // Rounded to the nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
    static int RoundToEven(float value);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TextOfVoteCount", &UIRankingVotePopup::m_TextOfVoteCount);
        type.Field("m_TextOfVoteCountToUse", &UIRankingVotePopup::m_TextOfVoteCountToUse);
        type.Field("m_SliderOfVote", &UIRankingVotePopup::m_SliderOfVote);
        type.Field("m_TweenAnimations", &UIRankingVotePopup::m_TweenAnimations);
        type.Action("OnEscapeEvent", &UIRankingVotePopup::OnEscapeEvent);
        type.Action("OnTouchPlus", &UIRankingVotePopup::OnTouchPlus);
        type.Action("OnTouchMinus", &UIRankingVotePopup::OnTouchMinus);
        type.Action("OnTouchConfirm", &UIRankingVotePopup::OnTouchConfirm);
    }

private:
    void SetToUseText(int count);
    void MoveSlider(float step);
    // Plays the opening animations backwards, then destroys the popup; nothing while a closing runs, nor
    // while the opening runs unless a vote was just counted.
    void Close(bool afterVote);

    engine::Ref<engine::Label> m_TextOfVoteCount;
    engine::Ref<engine::Label> m_TextOfVoteCountToUse;
    engine::Ref<engine::Slider> m_SliderOfVote;
    int m_CharIndex { 0 };
    int m_MaxCount { 0 };
    engine::SequencePtr m_SequenceOfEscape;
    bool m_IsVote { false };
    bool m_IsClosing { false };
};
