/*
 * Builds a fresh sequence from the authored entries for each show or hide and keeps the latest one
 * for rewinding and cleanup. Both directions share Build, and hiding differs by reversed entries
 * and by a rewind once it has finished.
 */
#include "framework/tween/TweenAnimSeq.h"

#include "engine/tween/Tweens.h"

namespace Varnock {

engine::SequencePtr TweenAnimSeq::Build(bool reversed)
{
    // An unfinished run is brought to its end, without callbacks, before new tweens are created on
    // the same objects.
    if (m_Sequence)
        m_Sequence->Complete(false);
    auto sequence = engine::Tweens::NewSequence();
    // Callbacks reach this component; the sequence must not outlive it.
    sequence->SetTarget(*this);
    for (auto const& entry : m_TweenAnims) {
        engine::TweenAnimation* animation = entry.m_Animation.Get();
        if (!animation || (entry.m_Type != TweenAnim::TYPE::Append && entry.m_Type != TweenAnim::TYPE::Join))
            continue;
        // The flip lasts only while CreateTween reads it. An entry with IsFrom true is built as
        // false for a hide and then set back to true, so the next show finds the authored
        // direction.
        bool const direction = animation->IsFrom();
        if (reversed)
            animation->SetFrom(!direction);
        engine::TweenPtr tween = animation->CreateTween();
        animation->SetFrom(direction);
        if (!tween)
            continue;
        tween->Play();
        if (entry.m_Type == TweenAnim::TYPE::Append)
            sequence->Append(tween);
        else
            sequence->Join(tween);
    }
    // Stored even when no entry gave a tween, so Rewind then works on an empty sequence.
    m_Sequence = sequence;
    return sequence;
}

engine::SequencePtr TweenAnimSeq::Show(std::function<void()> complete)
{
    auto sequence = Build(false);
    sequence->OnComplete([complete = std::move(complete)] {
        if (complete)
            complete();
    });
    return sequence;
}

engine::SequencePtr TweenAnimSeq::Hide(std::function<void()> complete)
{
    auto sequence = Build(true);
    // The sequence owns this callback, so a strong pointer inside it would be a cycle that keeps
    // the sequence alive.
    std::weak_ptr<engine::Sequence> weak = sequence;
    sequence->OnComplete([weak, complete = std::move(complete)] {
        // The rewind comes before the caller's callback, which therefore sees the objects already
        // rewound.
        if (auto self = weak.lock())
            self->Rewind();
        if (complete)
            complete();
    });
    return sequence;
}

engine::SequencePtr TweenAnimSeq::Rewind()
{
    if (!m_Sequence)
        return nullptr;
    m_Sequence->Rewind();
    return m_Sequence;
}

void TweenAnimSeq::OnDestroy()
{
    if (m_Sequence)
        m_Sequence->Kill();
}

}
