/*
 * Fills one results row and builds the tween sequence that plays its turn. UpateUI has to run
 * first: it sets the gauge's start value and stores the data from which the popup later reads the
 * character code. ShowGauge then chains highlight, gauge and dimming into one sequence with a
 * callback at its end, which is how the popup moves on to the next row. DisposeObject hands the
 * row back to the pool.
 */
#include "game/ui/story/UIStorySettlementCharacterSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/SpriteManager.h"
#include "game/ui/story/UIStorySettlementPopup.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/tween/Tweens.h"

#include <utility>

void UIStorySettlementCharacterSlot::UpateUI(int startCount, AffectionData const& data)
{
    m_Data = data;
    if (Varnock::GaugeBehaviour* gauge = m_GaugeBehaviour.Get())
        gauge->Initialization(startCount, data.QTY);
    if (engine::Image* portrait = m_ImageOfCharacter.Get())
        SpriteManager::Instance().UpdateSettlementCharSlot(*portrait, data.CHAR);
    if (engine::Label* name = m_TextOfName.Get())
        name->SetText(Varnock::TextManager::Instance().GetBundleText(data.CHAR));
    Show();
}

engine::RectTransform* UIStorySettlementCharacterSlot::Highlight() const
{
    engine::Image* highlight = m_ImageOfActiveBG.Get();
    return highlight ? highlight->GetRectTransform() : nullptr;
}

// Both lambdas hold a reference to the label and check it, so a label destroyed in mid-tween reads
// as 0 and is not written.
engine::TweenPtr UIStorySettlementCharacterSlot::FontSizeTo(bool isEnd)
{
    engine::Ref<engine::Label> name = m_TextOfName;
    return m_TweenFontSize.ToFloat([name] { return name ? name->FontSize() : 0.f; },
        [name](float const& size) {
            if (engine::Label* label = name.Get())
                label->SetFontSize(size);
        },
        isEnd);
}

engine::SequencePtr UIStorySettlementCharacterSlot::ShowGauge(int nextCount, std::function<void()> callback)
{
    engine::SequencePtr gaugeSequence;
    // The gauge comes before the rest of the sequence because a callback below copies state by
    // value, so the gauge's result must be in it by then.
    kSTATE state = kSTATE::None;
    if (Varnock::GaugeBehaviour* gauge = m_GaugeBehaviour.Get())
        gaugeSequence = gauge->ShowGauge(nextCount, nullptr, state);

    engine::Ref<UIStorySettlementCharacterSlot> self(this);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);

    sequence->AppendCallback([self] {
        UIStorySettlementCharacterSlot* slot = self.Get();
        if (!slot)
            return;
        if (engine::RectTransform* highlight = slot->Highlight()) {
            highlight->SetAnchoredPosition({ 0, 0 });
            highlight->SetSizeDelta(slot->m_TweenSize.Begin());
        }
    });
    // The three highlight tweens share this start time and run side by side; the callback appended
    // after them waits for the longest.
    float const growAt = sequence->Duration(false);
    if (auto grow = m_TweenSize.DOSizeDelta(true))
        sequence->Insert(growAt, grow);
    if (auto font = FontSizeTo(true))
        sequence->Insert(growAt, font);
    if (auto shadow = m_TweenSizeShadow.DOAnchorPos(true))
        sequence->Insert(growAt, shadow);
    sequence->AppendCallback([self, state] {
        if (UIStorySettlementCharacterSlot* slot = self.Get())
            slot->OnHighlighted(state);
    });

    if (gaugeSequence)
        sequence->Append(gaugeSequence);

    // Measured again now that the gauge is appended: with 0.3 s of growing and a 1 s gauge, the
    // dimming starts at 1.3 s.
    float const backAt = sequence->Duration(false);
    if (auto shrink = m_TweenSize.DOSizeDelta(false))
        sequence->Insert(backAt, shrink);
    if (auto font = FontSizeTo(false))
        sequence->Insert(backAt, font);
    if (auto shadow = m_TweenSizeShadow.DOAnchorPos(false))
        sequence->Insert(backAt, shadow);
    sequence->AppendInterval(m_NextSlotInterval);
    sequence->AppendCallback([callback = std::move(callback)] {
        if (callback)
            callback();
    });
    sequence->Play();
    return sequence;
}

// Runs between the growing and the gauge's movement. The slot sends itself along so that the popup
// can place the particle at its position.
void UIStorySettlementCharacterSlot::OnHighlighted(kSTATE state)
{
    if (state == kSTATE::None)
        return;
    bool const up = state == kSTATE::Up;
    Varnock::SoundManager::Instance().PlayEffect(up ? kSFX::UP : kSFX::DOWN, 1);
    if (Varnock::TweenAnimationArray* animation = (up ? m_TweenFavorUp : m_TweenFavorDown).Get())
        animation->CreateAndPlay();
    using kNOTIFY = UIStorySettlementPopup::kNOTIFY;
    UIInstanceManager::Instance().SendObject<UIStorySettlementPopup>(up ? kNOTIFY::PlayFavorUp : kNOTIFY::PlayFavorDown, this);
}

void UIStorySettlementCharacterSlot::DisposeObject()
{
    // A sequence killed halfway can leave the highlight at any size, and a pooled row is used
    // again, so its size and position are put back first.
    if (engine::RectTransform* highlight = Highlight()) {
        highlight->SetAnchoredPosition({ 0, 0 });
        highlight->SetSizeDelta(m_TweenSize.Begin());
    }
    Varnock::PoolManager::Instance().Push<UIStorySettlementCharacterSlot>(this);
}
