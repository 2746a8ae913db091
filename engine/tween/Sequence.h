#pragma once

#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {

// A timeline of tweens, callbacks and intervals. Tweens placed in a sequence leave the manager: the
// sequence plays them and kills them with itself. A sequence is built before its first frame; it belongs
// to every target of the tweens in it and dies with the first of them.
class Sequence final : public Tween {
public:
    Sequence() = default;

    // After everything so far.
    Sequence& Append(TweenPtr const& tween);
    // Together with the last appended (or inserted) tween.
    Sequence& Join(TweenPtr const& tween);
    Sequence& Insert(float atSeconds, TweenPtr const& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by the interval.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atSeconds, Callback callback);

    bool TargetsAlive() const override;
    std::size_t Size() const { return m_Items.size(); }

protected:
    void MoveLocal(float from, float to, bool fireCallbacks) override;
    void OnKilled() override;

private:
    struct Item {
        float at { 0 };
        TweenPtr tween; // empty for a callback
        std::shared_ptr<Callback const> callback;
    };

    bool Accepts(TweenPtr const& tween) const;
    void Place(float at, TweenPtr const& tween);
    void Grow(float end);

    std::vector<Item> m_Items;
    float m_LastPlacedAt { 0 };
};

using SequencePtr = std::shared_ptr<Sequence>;

}
