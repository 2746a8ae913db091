#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

#include <functional>

namespace engine {

// A tween of one value read by a getter and written by a setter, from the value found when the tween
// first plays to an end value.
template<typename T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T const&)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : m_Getter(std::move(getter))
        , m_Setter(std::move(setter))
        , m_End(std::move(end))
    {
        SetDuration(duration);
    }

    // Plays from the given end value back to the current one; the value jumps to the end value at once.
    Tweener& From()
    {
        if (!IsActive() || IsStartedUp() || !TargetsAlive())
            return *this;
        m_Start = m_End;
        m_End = m_Getter();
        MarkStartedUp();
        m_Setter(m_Start);
        return *this;
    }

    Tweener& SetSnapping(bool snapping)
    {
        m_Snapping = snapping;
        return *this;
    }

    // A new end value while playing: the tween continues at its progress towards it.
    void ChangeEndValue(T end) { m_End = std::move(end); }

    T const& StartValue() const { return m_Start; }
    T const& EndValue() const { return m_End; }

protected:
    void Startup() override { m_Start = m_Getter(); }

    void MoveLocal(float, float to, bool) override
    {
        T value = TweenValue<T>::Lerp(m_Start, m_End, EasedProgress(to));
        if (m_Snapping)
            m_Setter(TweenValue<T>::Snap(value));
        else
            m_Setter(value);
    }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_Start {};
    T m_End {};
    bool m_Snapping { false };
};

}
