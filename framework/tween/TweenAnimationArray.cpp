/*
 * Starts all listed animations at once in a single sequence and lets callers finish or kill it
 * early. Awake settles the list, CreateAndPlay builds from it and stores the result, and the DO
 * methods take that result out of the member before acting, so a repeated call does nothing.
 */
#include "framework/tween/TweenAnimationArray.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Varnock {

void TweenAnimationArray::Awake()
{
    // An authored list is kept as it is, even if its references are empty.
    if (!Animations.empty())
        return;
    for (auto* animation : GetSceneObject().GetComponents<engine::TweenAnimation>())
        Animations.emplace_back(animation);
}

engine::SequencePtr TweenAnimationArray::CreateAndPlay()
{
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    for (auto const& ref : Animations) {
        engine::TweenAnimation* animation = ref.Get();
        if (!animation)
            continue;
        if (engine::TweenPtr tween = animation->CreateTween()) {
            tween->Play();
            // Every tween goes in at time 0, so with tweens of 0.2 s and 0.5 s the sequence ends
            // with the longer one at 0.5 s.
            sequence->Insert(0, tween);
        }
    }
    m_Sequence = sequence;
    return sequence;
}

void TweenAnimationArray::DOComplete(bool withCallbacks)
{
    // The member is emptied before Complete, so a callback that calls CreateAndPlay keeps its new
    // sequence stored.
    if (auto sequence = std::exchange(m_Sequence, nullptr))
        sequence->Complete(withCallbacks);
}

void TweenAnimationArray::DOCompleteWithOutCallback()
{
    if (auto sequence = std::exchange(m_Sequence, nullptr)) {
        // Must come before Complete, or the sequence's own completion callback would still run.
        sequence->OnComplete(nullptr);
        sequence->Complete(true);
    }
}

void TweenAnimationArray::DOKill(bool complete)
{
    if (auto sequence = std::exchange(m_Sequence, nullptr))
        sequence->Kill(complete);
}

void TweenAnimationArray::OnDestroy()
{
    if (m_Sequence)
        m_Sequence->Kill();
}

}
