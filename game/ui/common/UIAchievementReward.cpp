/*
 * Plays one amount at a time as a single tween sequence and chains the queued ones behind it.
 * ShowReward either queues on the open toast or creates one, and UpdateUI builds and starts the
 * sequence. Its end comes back through OnSequenceComplete, which starts the next amount or
 * destroys the toast. m_Sequence is set only while an amount plays.
 */
#include "game/ui/common/UIAchievementReward.h"

#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"

#include "engine/tween/Tweens.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// One step of the toast: the first tween that exists is appended, the others play together with it. A
// preset without a target gives no tween and simply drops out of its step.
void AddStep(engine::Sequence& sequence, std::initializer_list<engine::TweenPtr> tweens)
{
    // Stays false past missing tweens: with { null, A, B }, A is appended and B joins A rather
    // than the step before.
    bool appended = false;
    for (auto const& tween : tweens) {
        if (!tween)
            continue;
        if (appended)
            sequence.Join(tween);
        else
            sequence.Append(tween);
        appended = true;
    }
}

}

std::string UIAchievementReward::ToStringWithSign(int value)
{
    // Zero takes no sign, so it is answered before the choice between plus and minus below.
    if (value == 0)
        return "0";
    // Built from the magnitude as unsigned, so the lowest int keeps its digits.
    unsigned const magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // For -5 the unsigned subtraction above wraps round to 5, and the result is "-5"; 5 gives
    // "+5".
    return (value > 0 ? "+" : "-") + std::to_string(magnitude);
}

void UIAchievementReward::ShowReward(int qty)
{
    auto& screens = UIInstanceManager::Instance();
    // One toast serves all amounts; an open one is not interrupted, and OnSequenceComplete picks
    // the queued amount up.
    if (UIAchievementReward* open = screens.GetObject<UIAchievementReward>()) {
        open->AddRewardQueue(qty);
        return;
    }
    screens.Create<UIAchievementReward>(Constants::kPREFAB_COMMON_UI_ACHIEVEMENT_REWARD, [qty](UIAchievementReward* toast) {
        toast->Show();
        toast->UpdateUI(qty);
    }, nullptr);
}

// Puts each target that exists at the beginning of its preset, since the amount before may have
// left it elsewhere.
void UIAchievementReward::SetStartLook()
{
    if (auto* group = m_TweenFade.Target())
        group->SetAlpha(m_TweenFade.Begin());
    if (auto* rect = m_TweenAppear.Target())
        rect->SetAnchoredPosition(m_TweenAppear.Begin());
    if (auto* group = m_TweenTextFade.Target())
        group->SetAlpha(m_TweenTextFade.Begin());
    if (auto* rect = m_TweenBackgroundForward.Target())
        rect->SetSizeDelta(m_TweenBackgroundForward.Begin());
}

void UIAchievementReward::UpdateUI(int count)
{
    if (auto* label = m_NumberText.Get())
        label->SetText(ToStringWithSign(count));
    // The member is emptied before the kill, so a new amount replaces a running one and two
    // sequences never drive the same targets.
    if (auto running = std::exchange(m_Sequence, nullptr))
        running->Kill();

    SetStartLook();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    AddStep(*sequence, { m_TweenFade.DOFade(true), m_TweenAppear.DOAnchorPos(true), m_TweenItemAlphaForward.DOFade(true) });
    // Taken between the two steps, this is the length of the first and so the moment the banner
    // starts to grow. With a first step of 0.3 s and a growth of 0.2 s, OnGrown runs at 0.5 s.
    float const growFrom = sequence->Duration(false);
    AddStep(*sequence, { m_TweenBackgroundForward.DOSizeDelta(true), m_TweenTextFade.DOFade(true) });
    engine::Ref<UIAchievementReward> self(this);
    sequence->InsertCallback(growFrom + m_TweenBackgroundForward.Duration(), [self] {
        if (auto* toast = self.Get())
            toast->OnGrown();
    });
    sequence->AppendInterval(m_HoldingTime);
    AddStep(*sequence, { m_TweenBackgroundBackward.DOSizeDelta(true), m_TweenTextFade.DOFade(false), m_TweenItemAlphaBackward.DOFade(true) });
    // The presets of the first step again, now with false, take the toast out the way it came.
    AddStep(*sequence, { m_TweenAppear.DOAnchorPos(false), m_TweenFade.DOFade(false) });
    sequence->OnComplete([self] {
        if (auto* toast = self.Get())
            toast->OnSequenceComplete();
    });
    m_Sequence = sequence;
    sequence->Play();
}

void UIAchievementReward::OnGrown()
{
    if (auto* punch = m_TweenPunch.Get())
        if (auto tween = punch->CreateTween(true))
            tween->Play();
    if (auto* particle = m_AchieveParticle.Get())
        particle->Play();
    Varnock::SoundManager::Instance().PlayEffect(kSFX::LOVELETTER, 1);
}

void UIAchievementReward::OnSequenceComplete()
{
    // Cleared first, so that UpdateUI does not kill the sequence whose completion is running.
    m_Sequence = nullptr;
    if (!m_RewardQueue.empty()) {
        int const next = m_RewardQueue.front();
        m_RewardQueue.pop_front();
        UpdateUI(next);
        return;
    }
    UIInstanceManager::Instance().Destroy<UIAchievementReward>();
}

void UIAchievementReward::OnDestroy()
{
    if (auto sequence = std::exchange(m_Sequence, nullptr))
        sequence->Kill();
}
