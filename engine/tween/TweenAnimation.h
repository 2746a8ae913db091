#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace engine {

// An animation authored on a template: which property of which object, towards what, how long, how
// eased and looped, and whether it plays from the end value back (from) and starts by itself (autoplay).
//
// The tween is made on demand and kept. CreateTween hands back the kept tween while it is live, that is
// while it has not been killed: a tween that completed and was auto-killed, or that died with a sequence
// it was placed in, is made anew (with the direction as it is set at that moment).
class TweenAnimation : public Component {
public:
    enum class kTYPE : std::int32_t {
        None = 0,
        AnchorPos = 1,
        LocalMove = 2,
        Scale = 3,
        LocalRotate = 4,
        Fade = 5, // the object's canvas group when it has one, else its graphic's alpha
        Color = 6,
        SizeDelta = 7,
        FillAmount = 8,
        PunchAnchorPos = 9,
        PunchScale = 10,
    };

    TweenPtr CreateTween(bool regenerate = false);
    // The kept tween, live or not (null before the first CreateTween).
    TweenPtr const& GetTween() const { return m_Tween; }
    bool HasLiveTween() const { return m_Tween && m_Tween->IsActive(); }

    bool IsFrom() const { return m_IsFrom; }
    void SetFrom(bool isFrom) { m_IsFrom = isFrom; }
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    void SetEndValue(float value) { m_EndValueFloat = value; }
    void SetEndValue(Vec3 value) { m_EndValueV3 = value; }
    void SetEndValue(engine::Color value) { m_EndValueColor = value; }
    kTYPE Type() const { return m_AnimationType; }
    void SetType(kTYPE type) { m_AnimationType = type; }
    void SetTarget(SceneObject& target) { m_Target = Ref<SceneObject>(target); }
    void SetAutoPlay(bool autoPlay) { m_AutoPlay = autoPlay; }
    void SetLoops(int loops, LoopType type) { m_Loops = loops; m_LoopType = type; }
    void SetDelay(float seconds) { m_Delay = seconds; }
    void SetEase(Ease ease) { m_Ease = ease; }

    void DOPlay();
    void DORestart();
    void DORewind();
    void DOComplete();
    void DOKill();

    void Start() override;
    void OnDestroy() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("m_Target", &TweenAnimation::m_Target);
        type.Field("m_AnimationType", &TweenAnimation::m_AnimationType);
        type.Field("m_EndValueFloat", &TweenAnimation::m_EndValueFloat);
        type.Field("m_EndValueV3", &TweenAnimation::m_EndValueV3);
        type.Field("m_EndValueColor", &TweenAnimation::m_EndValueColor);
        type.Field("m_Duration", &TweenAnimation::m_Duration);
        type.Field("m_Delay", &TweenAnimation::m_Delay);
        type.Field("m_Ease", &TweenAnimation::m_Ease);
        type.Field("m_EaseCurve", &TweenAnimation::m_EaseCurve);
        type.Field("m_Loops", &TweenAnimation::m_Loops);
        type.Field("m_LoopType", &TweenAnimation::m_LoopType);
        type.Field("m_IsFrom", &TweenAnimation::m_IsFrom);
        type.Field("m_AutoPlay", &TweenAnimation::m_AutoPlay);
        type.Field("m_AutoKill", &TweenAnimation::m_AutoKill);
        type.Field("m_IsUnscaled", &TweenAnimation::m_IsUnscaled);
        type.Field("m_Snapping", &TweenAnimation::m_Snapping);
        type.Field("m_Vibrato", &TweenAnimation::m_Vibrato);
        type.Field("m_Elasticity", &TweenAnimation::m_Elasticity);
    }

private:
    TweenPtr Build(SceneObject& target);

    Ref<SceneObject> m_Target; // empty: this object
    kTYPE m_AnimationType { kTYPE::None };
    float m_EndValueFloat { 0 };
    Vec3 m_EndValueV3 {};
    engine::Color m_EndValueColor {};
    float m_Duration { 1 };
    float m_Delay { 0 };
    Ease m_Ease { kDEFAULT_EASE };
    AnimationCurve m_EaseCurve; // used when m_Ease is Custom
    int m_Loops { 1 };
    LoopType m_LoopType { LoopType::Restart };
    bool m_IsFrom { false };
    bool m_AutoPlay { true };
    bool m_AutoKill { true };
    bool m_IsUnscaled { false };
    bool m_Snapping { false };
    int m_Vibrato { 10 };
    float m_Elasticity { 1 };
    TweenPtr m_Tween;
};

constexpr auto EnumNameTable(TweenAnimation::kTYPE)
{
    using E = TweenAnimation::kTYPE;
    return std::to_array<EnumEntry<E>>({ { E::None, "None" }, { E::AnchorPos, "AnchorPos" }, { E::LocalMove, "LocalMove" },
        { E::Scale, "Scale" }, { E::LocalRotate, "LocalRotate" }, { E::Fade, "Fade" }, { E::Color, "Color" },
        { E::SizeDelta, "SizeDelta" }, { E::FillAmount, "FillAmount" }, { E::PunchAnchorPos, "PunchAnchorPos" },
        { E::PunchScale, "PunchScale" } });
}

}
