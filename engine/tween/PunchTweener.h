#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine {

// Shakes a value away from where it stands by a punch and back: vibrato swings, each smaller than the
// last; elasticity 0..1 is how far the swings go back past the start (0 only ever forward).
template<typename T>
class PunchTweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T const&)>;

    PunchTweener(Getter getter, Setter setter, T punch, float duration, int vibrato, float elasticity)
        : m_Getter(std::move(getter))
        , m_Setter(std::move(setter))
        , m_Punch(punch)
        , m_Vibrato(std::max(1, vibrato))
        , m_Elasticity(std::clamp(elasticity, 0.f, 1.f))
    {
        SetDuration(duration);
        SetEase(Ease::Linear);
    }

    PunchTweener& SetSnapping(bool snapping)
    {
        m_Snapping = snapping;
        return *this;
    }

    // The share of the punch at progress 0..1.
    static float Swing(float progress, int vibrato, float elasticity)
    {
        if (progress <= 0 || progress >= 1)
            return 0;
        float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(vibrato) * progress) * (1 - progress);
        if (s < 0)
            s *= elasticity;
        return s;
    }

    T const& StartValue() const { return m_Start; }

protected:
    void Startup() override { m_Start = m_Getter(); }

    void MoveLocal(float, float to, bool) override
    {
        float const s = Swing(EasedProgress(to), m_Vibrato, m_Elasticity);
        T value = TweenValue<T>::Lerp(m_Start, m_Start + m_Punch, s);
        m_Setter(m_Snapping ? TweenValue<T>::Snap(value) : value);
    }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_Start {};
    T m_Punch {};
    int m_Vibrato;
    float m_Elasticity;
    bool m_Snapping { false };
};

}
