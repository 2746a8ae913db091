/*
 * Keeps the settings of one animation apart from the tween that plays it. A caller picks a builder
 * and says whether to move towards the begin or the end value; the builder checks the target's
 * real type at run time, converts the value at compile time and passes the new tween through Apply
 * for its ease. Nothing is cached, so each call makes a new tween from the current settings, and
 * later changes to the preset do not reach tweens already made.
 */
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <functional>
#include <type_traits>
#include <typeinfo>

namespace Varnock {

// One authored animation of a screen template: its target, duration, two end values and ease, with
// builders that turn it into a tween of the right kind. A builder answers null when the target or the
// value kind does not fit.
template<typename TweenTarget, typename TweenValueType>
class TweenPreset {
public:
    using FloatGetter = std::function<float()>;
    using FloatSetter = std::function<void(float const&)>;

    TweenTarget* Target() const { return m_TweenTarget.Get(); }
    void SetTarget(TweenTarget& target) { m_TweenTarget = engine::Ref<TweenTarget>(target); }
    float Duration() const { return m_TweenDuration; }
    void SetDuration(float seconds) { m_TweenDuration = seconds; }
    TweenValueType const& Begin() const { return m_TweenValueBegin; }
    TweenValueType const& End() const { return m_TweenValueEnd; }
    void SetEnd(TweenValueType value) { m_TweenValueEnd = value; }
    engine::Ease Ease() const { return m_TweenEase; }
    void SetEase(engine::Ease ease) { m_TweenEase = ease; }

    // Both values are destinations: with begin 0 and end 1, DOFade(true) heads for 1 and
    // DOFade(false) heads for 0, each starting from the target's current alpha.
    TweenValueType const& GetValue(bool isEnd) const { return isEnd ? m_TweenValueEnd : m_TweenValueBegin; }

    // Only a float preset holds an alpha. Any other value type gives 0, so DOFade on such a preset
    // fades to fully transparent instead of answering null.
    float GetAlpha(bool isEnd) const
    {
        if constexpr (std::is_same_v<TweenValueType, float>)
            return GetValue(isEnd);
        else
            return 0;
    }

    // A Vec3 loses its z, so (10, 20, 5) becomes (10, 20); a type that is no vector gives the
    // default value.
    engine::Vec2 GetPosition(bool isEnd) const
    {
        if constexpr (std::is_same_v<TweenValueType, engine::Vec2>)
            return GetValue(isEnd);
        else if constexpr (std::is_same_v<TweenValueType, engine::Vec3>)
            return GetValue(isEnd).XY();
        else
            return {};
    }

    // A Vec2 is widened with z 0, so (2, 3) becomes (2, 3, 0). Templates that need a z scale must
    // use a Vec3 preset.
    engine::Vec3 GetScale(bool isEnd) const
    {
        if constexpr (std::is_same_v<TweenValueType, engine::Vec3>)
            return GetValue(isEnd);
        else if constexpr (std::is_same_v<TweenValueType, engine::Vec2>)
            return engine::Vec3(GetValue(isEnd), 0);
        else
            return {};
    }

    // Unlike GetPosition, this does not narrow a Vec3; only a Vec2 preset carries a size.
    engine::Vec2 GetSizeDelta(bool isEnd) const
    {
        if constexpr (std::is_same_v<TweenValueType, engine::Vec2>)
            return GetValue(isEnd);
        else
            return {};
    }

    // A fade group (exactly that kind) fades its group alpha; any graphic (a label, an image) its colour alpha.
    engine::TweenPtr DOFade(bool isEnd) const
    {
        engine::Component* target = Base();
        if (!target)
            return nullptr;
        float const alpha = GetAlpha(isEnd);
        // typeid on the dereferenced target gives its dynamic type, so the static_cast is exact. A
        // class derived from CanvasGroup fails this test and goes on to the Graphic check.
        if (typeid(*target) == typeid(engine::CanvasGroup))
            return Apply(engine::DOFade(static_cast<engine::CanvasGroup&>(*target), alpha, m_TweenDuration));
        if (auto* graphic = dynamic_cast<engine::Graphic*>(target))
            return Apply(engine::DOFade(*graphic, alpha, m_TweenDuration));
        return nullptr;
    }

    // Takes its destination from the caller and ignores both stored values; only the duration and
    // ease come from the preset.
    engine::TweenPtr DOFillAmount(float endValue) const
    {
        // A dynamic_cast of a null pointer gives null, so an absent target and one of the wrong
        // kind share the same exit. The rect builders below rely on this too.
        if (auto* image = dynamic_cast<engine::Image*>(Base()))
            return Apply(engine::DOFillAmount(*image, endValue, m_TweenDuration));
        return nullptr;
    }

    engine::TweenPtr DOAnchorPos(bool isEnd) const
    {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(Base()))
            return Apply(engine::DOAnchorPos(*rect, GetPosition(isEnd), m_TweenDuration, false));
        return nullptr;
    }

    engine::TweenPtr DOSizeDelta(bool isEnd) const
    {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(Base()))
            return Apply(engine::DOSizeDelta(*rect, GetSizeDelta(isEnd), m_TweenDuration, false));
        return nullptr;
    }

    // The stored end value serves as the punch vector, and the begin value is not used.
    engine::TweenPtr DOPunchAnchorPos(int vibrato, float elasticity, bool isSnapping) const
    {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(Base()))
            return Apply(engine::DOPunchAnchorPos(*rect, GetPosition(true), m_TweenDuration, vibrato, elasticity, isSnapping));
        return nullptr;
    }

    engine::TweenPtr DOPunchScale(int vibrato, float elasticity) const
    {
        // With a Vec2 preset the punch has z 0, so it acts on x and y only.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(Base()))
            return Apply(engine::DOPunchScale(*rect, GetScale(true), m_TweenDuration, vibrato, elasticity));
        return nullptr;
    }

    engine::TweenPtr ToFloat(FloatGetter getter, FloatSetter setter, bool isEnd) const
    {
        // Only one branch of the conditional runs, so each function is moved from once.
        return isEnd ? ToFloatEnd(std::move(getter), std::move(setter)) : ToFloatBegin(std::move(getter), std::move(setter));
    }
    // Heads for the begin value, which plays the authored change backwards when the current value
    // is at the end.
    engine::TweenPtr ToFloatBegin(FloatGetter getter, FloatSetter setter) const { return FreeFloat(std::move(getter), std::move(setter), false); }
    engine::TweenPtr ToFloatEnd(FloatGetter getter, FloatSetter setter) const { return FreeFloat(std::move(getter), std::move(setter), true); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_TweenTarget", &TweenPreset::m_TweenTarget);
        type.Field("m_TweenDuration", &TweenPreset::m_TweenDuration);
        type.Field("m_TweenValueBegin", &TweenPreset::m_TweenValueBegin);
        type.Field("m_TweenValueEnd", &TweenPreset::m_TweenValueEnd);
        type.Field("m_TweenEase", &TweenPreset::m_TweenEase);
    }

private:
    // Upcasts to Component so that the builders can test for any component kind, whatever
    // TweenTarget is. The target type must therefore derive from Component.
    engine::Component* Base() const { return m_TweenTarget.Get(); }

    // Dereferences the tween without a check, so callers must pass one that exists.
    engine::TweenPtr Apply(engine::TweenPtr tween) const
    {
        tween->SetEase(m_TweenEase);
        return tween;
    }

    engine::TweenPtr FreeFloat(FloatGetter getter, FloatSetter setter, bool isEnd) const
    {
        // The branch is chosen at compile time, so presets of other value types still compile and
        // answer null here.
        if constexpr (std::is_same_v<TweenValueType, float>) {
            auto tween = engine::Tweens::To<float>(std::move(getter), std::move(setter), GetValue(isEnd), m_TweenDuration);
            // The setter usually writes into the target, so the tween must not outlive it.
            if (TweenTarget* target = m_TweenTarget.Get())
                tween->SetTarget(*target);
            return Apply(tween);
        } else {
            (void)getter;
            (void)setter;
            (void)isEnd;
            return nullptr;
        }
    }

    engine::Ref<TweenTarget> m_TweenTarget;
    float m_TweenDuration { 0 };
    // Value-initialized, so a field the template leaves out starts at zero for a float preset.
    TweenValueType m_TweenValueBegin {};
    TweenValueType m_TweenValueEnd {};
    engine::Ease m_TweenEase { engine::kDEFAULT_EASE };
};

}
