#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <cstdint>

namespace engine {

// The easing curves a tween can follow. Templates name them by member name.
enum class Ease : std::int32_t {
    Unset = 0, // the library default (OutQuad)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
    Custom, // an authored curve (set with an AnimationCurve)
};

constexpr Ease kDEFAULT_EASE = Ease::OutQuad;
constexpr float kDEFAULT_OVERSHOOT = 1.70158f; // back overshoot; elastic amplitude; flash count
constexpr float kDEFAULT_PERIOD = 0.f;         // elastic period (0: 0.3); flash decay

// The curves as one table of functions of progress 0..1. overshoot and period shape back, elastic and flash.
class EaseFunctions {
public:
    using Function = float (*)(float t, float overshoot, float period);

    static float Evaluate(Ease ease, float t, float overshoot = kDEFAULT_OVERSHOOT, float period = kDEFAULT_PERIOD);
    static Function Get(Ease ease);
};

constexpr auto EnumNameTable(Ease)
{
    using E = Ease;
    return std::to_array<EnumEntry<E>>({ { E::Unset, "Unset" }, { E::Linear, "Linear" },
        { E::InSine, "InSine" }, { E::OutSine, "OutSine" }, { E::InOutSine, "InOutSine" },
        { E::InQuad, "InQuad" }, { E::OutQuad, "OutQuad" }, { E::InOutQuad, "InOutQuad" },
        { E::InCubic, "InCubic" }, { E::OutCubic, "OutCubic" }, { E::InOutCubic, "InOutCubic" },
        { E::InQuart, "InQuart" }, { E::OutQuart, "OutQuart" }, { E::InOutQuart, "InOutQuart" },
        { E::InQuint, "InQuint" }, { E::OutQuint, "OutQuint" }, { E::InOutQuint, "InOutQuint" },
        { E::InExpo, "InExpo" }, { E::OutExpo, "OutExpo" }, { E::InOutExpo, "InOutExpo" },
        { E::InCirc, "InCirc" }, { E::OutCirc, "OutCirc" }, { E::InOutCirc, "InOutCirc" },
        { E::InElastic, "InElastic" }, { E::OutElastic, "OutElastic" }, { E::InOutElastic, "InOutElastic" },
        { E::InBack, "InBack" }, { E::OutBack, "OutBack" }, { E::InOutBack, "InOutBack" },
        { E::InBounce, "InBounce" }, { E::OutBounce, "OutBounce" }, { E::InOutBounce, "InOutBounce" },
        { E::Flash, "Flash" }, { E::InFlash, "InFlash" }, { E::OutFlash, "OutFlash" }, { E::InOutFlash, "InOutFlash" },
        { E::Custom, "Custom" } });
}

}
