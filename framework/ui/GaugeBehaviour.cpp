/*
 * Drives a count, its label and its bar from one level to another. Initialization sets the
 * starting level and the maximum, and has to come first, because Rate yields 0 until there is a
 * maximum. ShowGauge then compares the new count with m_CurrentCount, builds a sequence for a
 * rise, a fall or no change, and plays it; CountTo rewrites m_CurrentCount as it runs, and Finish
 * settles the end state.
 */
#include "framework/ui/GaugeBehaviour.h"

#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

#include <cmath>
#include <string>
#include <utility>

namespace Varnock {

void GaugeBehaviour::Initialization(int initCount, int maxCount)
{
    m_CurrentCount = initCount;
    // Stored before the bar is filled, because Rate divides by it: 30 of 120 fills 0.25.
    m_MaxCount = maxCount;
    if (engine::Image* filled = m_ImageOfGaugeFilled.Get())
        filled->SetFillAmount(Rate(initCount));
    SetPreviewAlpha(0);
    InitTextUI();
}

void GaugeBehaviour::InitTextUI()
{
    if (engine::Label* max = m_TextOfMaxCount.Get())
        max->SetText(std::to_string(m_MaxCount));
    if (engine::Label* current = m_TextOfCurrentCount.Get())
        current->SetText(std::to_string(m_CurrentCount));
}

// The result is not clamped: 150 of 100 gives 1.5.
float GaugeBehaviour::Rate(int count) const
{
    return m_MaxCount > 0 ? static_cast<float>(count) / static_cast<float>(m_MaxCount) : 0.f;
}

void GaugeBehaviour::SetCurrentCount(int count)
{
    m_CurrentCount = count;
    if (engine::Label* current = m_TextOfCurrentCount.Get())
        current->SetText(std::to_string(count));
}

void GaugeBehaviour::SetPreviewAlpha(float alpha)
{
    if (engine::Image* preview = m_ImageOfGaugePreview.Get())
        preview->SetAlpha(alpha);
}

engine::TweenPtr GaugeBehaviour::CountTo(int nextCount, float seconds)
{
    // The getter and setter share this value on the heap, as both outlive the call. It is a float
    // because m_CurrentCount would lose the fraction between steps. The start is the count at the
    // time of building, not of playing.
    auto shown = std::make_shared<float>(static_cast<float>(m_CurrentCount));
    engine::Ref<GaugeBehaviour> self(this);
    auto tween = engine::Tweens::To<float>([shown] { return *shown; },
        [shown, self](float const& value) {
            *shown = value;
            // The weak-style check through self skips the step once the gauge is gone; a value of
            // 14.6 is shown as 15.
            if (GaugeBehaviour* gauge = self.Get())
                gauge->SetCurrentCount(static_cast<int>(std::lround(value)));
        },
        static_cast<float>(nextCount), seconds);
    tween->SetTarget(*this);
    return tween;
}

void GaugeBehaviour::Finish(int nextCount)
{
    SetPreviewAlpha(0);
    SetCurrentCount(nextCount);
    // The slot is emptied before the call, so the callback runs once and may itself start
    // ShowGauge with a new callback without losing it.
    if (m_Callback)
        std::exchange(m_Callback, nullptr)();
}

engine::SequencePtr GaugeBehaviour::ShowGauge(int nextCount, std::function<void()> callback, kSTATE& state)
{
    m_Callback = std::move(callback);
    float const nextRate = Rate(nextCount);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    engine::Ref<GaugeBehaviour> self(this);
    engine::Image* preview = m_ImageOfGaugePreview.Get();
    engine::Image* filled = m_ImageOfGaugeFilled.Get();

    if (nextCount > m_CurrentCount) {
        state = kSTATE::Up;
        sequence->OnStart([self, nextRate] {
            GaugeBehaviour* gauge = self.Get();
            if (!gauge)
                return;
            if (engine::Image* p = gauge->m_ImageOfGaugePreview.Get()) {
                p->SetColor(kCOLOR_UP);
                p->SetFillAmount(nextRate);
                // Must follow SetColor, whose colour carries alpha 1; otherwise the preview would
                // show before its fade.
                p->SetAlpha(0);
            }
        });
        sequence->AppendInterval(m_TweenDelay);
        if (auto fade = m_TweenGaugePreview.DOFade(true))
            sequence->Append(fade);
        sequence->AppendInterval(m_TweenFillPreviewInterval);
        float const fillSeconds = m_TweenGaugeFill.Duration();
        // The end of the sequence so far. Inserting both tweens at this time runs the bar and the
        // number side by side instead of one after the other.
        float const fillAt = sequence->Duration(false);
        // A preset that yields no tween falls back to a plain fill with the preset's duration.
        if (auto fill = m_TweenGaugeFill.DOFillAmount(nextRate))
            sequence->Insert(fillAt, fill);
        else if (filled)
            sequence->Insert(fillAt, engine::DOFillAmount(*filled, nextRate, fillSeconds));
        sequence->Insert(fillAt, CountTo(nextCount, fillSeconds));
    } else if (nextCount < m_CurrentCount) {
        state = kSTATE::Down;
        // Taken now, because m_CurrentCount will have moved on once the count runs.
        float const oldRate = Rate(m_CurrentCount);
        sequence->OnStart([self, oldRate, nextRate] {
            GaugeBehaviour* gauge = self.Get();
            if (!gauge)
                return;
            if (engine::Image* p = gauge->m_ImageOfGaugePreview.Get()) {
                // The colour's alpha of 1 also brings back the preview, which is otherwise left at
                // alpha 0.
                p->SetColor(kCOLOR_FAVOR);
                p->SetFillAmount(oldRate);
            }
            if (engine::Image* f = gauge->m_ImageOfGaugeFilled.Get())
                f->SetFillAmount(nextRate);
        });
        sequence->AppendInterval(kDOWN_PAUSE_SECONDS);
        if (preview)
            sequence->Append(engine::DOColor(*preview, kCOLOR_DOWN, kDOWN_RECOLOR_SECONDS));
        sequence->AppendInterval(m_TweenFillPreviewInterval);
        // With a preview and no extra interval this is 0.5 + 0.5 = 1 second, so the shrink ends at
        // 3 seconds.
        float const shrinkAt = sequence->Duration(false);
        if (preview)
            sequence->Insert(shrinkAt, engine::DOFillAmount(*preview, nextRate, kDOWN_SHRINK_SECONDS));
        sequence->Insert(shrinkAt, CountTo(nextCount, kDOWN_SHRINK_SECONDS));
    } else {
        state = kSTATE::None;
        sequence->AppendInterval(kNONE_PAUSE_SECONDS);
    }
    // Runs for all three states, so an unchanged count still reaches the callback, after the short
    // pause.
    sequence->OnComplete([self, nextCount] {
        if (GaugeBehaviour* gauge = self.Get())
            gauge->Finish(nextCount);
    });
    sequence->Play();
    return sequence;
}

// Unlike Finish, this touches neither the count label nor the waiting callback.
void GaugeBehaviour::FinishShowGauge(int nextCount)
{
    SetPreviewAlpha(0);
    m_CurrentCount = nextCount;
}

}
