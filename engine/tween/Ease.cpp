/*
 * Turns progress from 0 to 1 into eased progress through stateless functions that share one
 * signature, so a single table can hold them. A lookup by enumeration value picks the function and
 * the caller's two shape parameters are passed along; curves without a use for them ignore them.
 * Some families are built from others: the bounces reflect one base curve, and the flashes run a
 * simpler ease once per swing.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Linear(float t, float, float) { return t; }

float InSine(float t, float, float) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t, float, float) { return std::sin(t * kPi / 2); }
float InOutSine(float t, float, float) { return -(std::cos(kPi * t) - 1) / 2; }

float InQuad(float t, float, float) { return t * t; }
float OutQuad(float t, float, float) { return 1 - (1 - t) * (1 - t); }
// The halves meet at 0.5: the second is the first one turned around that point, so 0.25 gives
// 0.125 and 0.75 gives 0.875. The cubic, quartic and quintic versions work the same way.
float InOutQuad(float t, float, float) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2; }

float InCubic(float t, float, float) { return t * t * t; }
float OutCubic(float t, float, float) { return 1 - std::pow(1 - t, 3.f); }
float InOutCubic(float t, float, float) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2; }

float InQuart(float t, float, float) { return t * t * t * t; }
float OutQuart(float t, float, float) { return 1 - std::pow(1 - t, 4.f); }
float InOutQuart(float t, float, float) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2; }

float InQuint(float t, float, float) { return t * t * t * t * t; }
float OutQuint(float t, float, float) { return 1 - std::pow(1 - t, 5.f); }
float InOutQuint(float t, float, float) { return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2; }

// The power alone would give 2^-10, about 0.001, at 0, so the start is returned exactly. OutExpo
// does the same for its end.
float InExpo(float t, float, float) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
float OutExpo(float t, float, float) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float InOutExpo(float t, float, float)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
}

// The max keeps a progress slightly outside 0..1 from putting a negative number under the root,
// which would give NaN.
float InCirc(float t, float, float) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
float OutCirc(float t, float, float) { return std::sqrt(std::max(0.f, 1 - (t - 1) * (t - 1))); }
float InOutCirc(float t, float, float)
{
    return t < 0.5f ? (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t))) / 2
                    : (std::sqrt(std::max(0.f, 1 - std::pow(-2 * t + 2, 2.f))) + 1) / 2;
}

// The amplitude and the phase shift of an elastic swing: amplitudes below 1 cannot reach the end value.
struct ElasticShape {
    float amplitude;
    float period;
    float shift;
};

// The shift is chosen so that amplitude * sin(shift * 2 * pi / period) is 1, which makes the swing
// meet the start or end value without a step. An amplitude below 1 would take asin out of its
// domain, so it is raised to 1, where asin gives pi / 2 and the shift is a quarter period. A
// period of 0 or less selects the caller's default.
ElasticShape ShapeElastic(float amplitude, float period, float defaultPeriod)
{
    float const p = period > 0 ? period : defaultPeriod;
    if (amplitude < 1)
        return { 1, p, p / 4 };
    return { amplitude, p, p / (2 * kPi) * std::asin(1 / amplitude) };
}

float InElastic(float t, float amplitude, float period)
{
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    auto const e = ShapeElastic(amplitude, period, 0.3f);
    float const u = t - 1;
    return -(e.amplitude * std::pow(2.f, 10 * u) * std::sin((u - e.shift) * 2 * kPi / e.period));
}

float OutElastic(float t, float amplitude, float period)
{
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    auto const e = ShapeElastic(amplitude, period, 0.3f);
    return e.amplitude * std::pow(2.f, -10 * t) * std::sin((t - e.shift) * 2 * kPi / e.period) + 1;
}

float InOutElastic(float t, float amplitude, float period)
{
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    auto const e = ShapeElastic(amplitude, period, 0.45f);
    float const u = 2 * t - 1;
    // At u = 0 both branches give 0.5, since amplitude * sin(-shift * 2 * pi / period) is -1: the
    // first yields 0.5 * 1, the second -0.5 + 1.
    if (u < 0)
        return -0.5f * e.amplitude * std::pow(2.f, 10 * u) * std::sin((u - e.shift) * 2 * kPi / e.period);
    return 0.5f * e.amplitude * std::pow(2.f, -10 * u) * std::sin((u - e.shift) * 2 * kPi / e.period) + 1;
}

// Dips below 0 before rising while t < s / (s + 1). With s = 1.70158, t = 0.5 gives 0.25 *
// (1.35079 - 1.70158), about -0.088.
float InBack(float t, float s, float) { return t * t * ((s + 1) * t - s); }
float OutBack(float t, float s, float)
{
    float const u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
float InOutBack(float t, float s, float)
{
    // Whatever k is, the halves join at 0.5: at u = 1 the first gives 0.5 * ((k + 1) - k), the
    // second 0.5 * (-(k + 1) + k + 2).
    float const k = s * 1.525f;
    float const u = 2 * t;
    if (u < 1)
        return 0.5f * (u * u * ((k + 1) * u - k));
    float const v = u - 2;
    return 0.5f * (v * v * ((k + 1) * v + k) + 2);
}

// Four parabolas that touch 1 where they meet. As n is d squared, the first reaches 1 at t = 1 /
// d. The second is centred on 1.5 / d, half a unit of 1 / d from its edges, so it starts at 0.25 +
// 0.75 = 1; the later offsets 0.9375 and 0.984375 complete 0.0625 and 0.015625 in the same way.
// Changing one constant breaks the joins.
float OutBounce(float t, float, float)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t, float o, float p) { return 1 - OutBounce(1 - t, o, p); }
float InOutBounce(float t, float o, float p)
{
    // Each half runs the full bounce at double speed and half height, the first one reversed.
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t, o, p)) / 2 : (1 + OutBounce(2 * t - 1, o, p)) / 2;
}

// A flash swings between the start and the end value: overshoot gives the number of swings, rounded up to
// an odd count so the last one arrives at the end. Each swing is shaped by the given ease.
float FlashWith(float t, float swings, EaseFunctions::Function shape)
{
    // An overshoot of 1.70158 rounds to 2 and then becomes 3 swings. At t = 0.4 that gives scaled
    // = 1.2, so index is 1 and the ease gets 0.2; odd swings run backwards, so a linear flash
    // returns 0.8.
    int count = std::max(1, static_cast<int>(std::lround(swings)));
    if (count % 2 == 0)
        ++count;
    if (t >= 1)
        return 1;
    if (t <= 0)
        return 0;
    float const scaled = t * static_cast<float>(count);
    int const index = static_cast<int>(scaled);
    float const u = shape(scaled - static_cast<float>(index), 0, 0);
    return index % 2 == 0 ? u : 1 - u;
}

float Flash(float t, float o, float) { return FlashWith(t, o, &Linear); }
float InFlash(float t, float o, float) { return FlashWith(t, o, &InQuad); }
float OutFlash(float t, float o, float) { return FlashWith(t, o, &OutQuad); }
float InOutFlash(float t, float o, float) { return FlashWith(t, o, &InOutQuad); }

// Indexed by the enumeration's value; Unset and Custom fall back to the default (a custom curve is
// evaluated by the tween that owns it).
constexpr std::array<EaseFunctions::Function, static_cast<std::size_t>(Ease::Custom) + 1> kTable {
    &OutQuad, &Linear,
    &InSine, &OutSine, &InOutSine,
    &InQuad, &OutQuad, &InOutQuad,
    &InCubic, &OutCubic, &InOutCubic,
    &InQuart, &OutQuart, &InOutQuart,
    &InQuint, &OutQuint, &InOutQuint,
    &InExpo, &OutExpo, &InOutExpo,
    &InCirc, &OutCirc, &InOutCirc,
    &InElastic, &OutElastic, &InOutElastic,
    &InBack, &OutBack, &InOutBack,
    &InBounce, &OutBounce, &InOutBounce,
    &Flash, &InFlash, &OutFlash, &InOutFlash,
    &OutQuad,
};

}

EaseFunctions::Function EaseFunctions::Get(Ease ease)
{
    // A negative value becomes a huge index, so it also lands on entry 0. The table must follow
    // the order of the enumeration: a member added there without a function here shifts the later
    // curves and leaves a null entry at the end.
    auto const index = static_cast<std::size_t>(ease);
    return index < kTable.size() ? kTable[index] : kTable[0];
}

float EaseFunctions::Evaluate(Ease ease, float t, float overshoot, float period)
{
    return Get(ease)(t, overshoot, period);
}

}
