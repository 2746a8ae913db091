#pragma once

#include "engine/tween/PunchTweener.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

#include <memory>
#include <string>

namespace engine {

// Making tweens. Every tween made here is registered with the running game's tween manager and plays from
// the next tween step. Tweens of an object's values should name it with SetTarget (the shortcuts do).
class Tweens {
public:
    template<typename T>
    static std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T end, float duration)
    {
        return Register(std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(end), duration));
    }

    template<typename T>
    static std::shared_ptr<PunchTweener<T>> Punch(typename PunchTweener<T>::Getter getter, typename PunchTweener<T>::Setter setter, T punch,
        float duration, int vibrato, float elasticity)
    {
        return Register(std::make_shared<PunchTweener<T>>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity));
    }

    // The typewriter: writes endText over the current text, a character at a time.
    static std::shared_ptr<Tweener<std::string>> ToText(Tweener<std::string>::Getter getter, Tweener<std::string>::Setter setter,
        std::string endText, float duration);

    static SequencePtr NewSequence();

    // Runs the callback once after the delay.
    static TweenPtr DelayedCall(float delay, Tween::Callback callback, bool unscaledTime = false);

    static int Kill(Object const& target, bool complete = false) { return TweenManager::Current().Kill(target, complete); }
    static int Complete(Object const& target, bool withCallbacks = true) { return TweenManager::Current().Complete(target, withCallbacks); }
    static int Pause(Object const& target) { return TweenManager::Current().Pause(target); }
    static int Play(Object const& target) { return TweenManager::Current().Play(target); }
    static void SetGlobalPause(bool paused) { TweenManager::Current().SetGlobalPause(paused); }
    static bool IsGlobalPaused() { return TweenManager::Current().IsGlobalPaused(); }

private:
    template<typename T>
    static std::shared_ptr<T> Register(std::shared_ptr<T> tween)
    {
        TweenManager::Current().Add(tween);
        return tween;
    }
};

}
