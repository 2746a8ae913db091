/*
 * Builds the tweens that need more than a plain call to To, all of them registered with the
 * current tween manager.
 */
#include "engine/tween/Tweens.h"

namespace engine {

std::shared_ptr<Tweener<std::string>> Tweens::ToText(Tweener<std::string>::Getter getter, Tweener<std::string>::Setter setter,
    std::string endText, float duration)
{
    auto tween = To<std::string>(std::move(getter), std::move(setter), std::move(endText), duration);
    // Linear easing makes the characters appear at an even rate.
    tween->SetEase(Ease::Linear);
    return tween;
}

SequencePtr Tweens::NewSequence()
{
    return Register(std::make_shared<Sequence>());
}

TweenPtr Tweens::DelayedCall(float delay, Tween::Callback callback, bool unscaledTime)
{
    // The value is a dummy: the delay is the duration, and completion runs the callback.
    auto tween = To<float>([] { return 0.f; }, [](float const&) { }, 1.f, delay);
    tween->SetEase(Ease::Linear).SetUpdate(unscaledTime).OnComplete(std::move(callback));
    return tween;
}

}
