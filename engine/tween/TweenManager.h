#pragma once

#include "engine/tween/Tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// The tweens of one running game, stepped once per frame by the runtime right after the routine pass.
// Tweens made during the step join on the next frame.
class TweenManager {
public:
    static TweenManager& Current();

    void Add(TweenPtr tween);
    void Update(float deltaTime, float unscaledDeltaTime);

    // By target: the tweens whose target is the object (sequences count by their own target). Answer how
    // many were touched.
    int Kill(Object const& target, bool complete = false);
    int Complete(Object const& target, bool withCallbacks = true);
    int Pause(Object const& target);
    int Play(Object const& target);
    void KillAll(bool complete = false);

    // The pause menu's freeze: every tween on scaled time stands still; unscaled ones keep running.
    void SetGlobalPause(bool paused) { m_GlobalPause = paused; }
    bool IsGlobalPaused() const { return m_GlobalPause; }

    // Tweens at the root that are still alive (those inside sequences are counted by their sequence).
    std::size_t ActiveCount() const;

private:
    template<typename Action>
    int ForTarget(Object const& target, Action action);
    void Compact();

    std::vector<TweenPtr> m_Tweens;
    std::vector<TweenPtr> m_Added;
    bool m_Updating { false };
    bool m_GlobalPause { false };
};

}
