/*
 * Compares easing functions and animation curves with values worked out in the test itself.
 * EaseCase rows feed one parameterised test, and their expected values come from closed formulas
 * or from the local OutBounce. Further tests check that eases start at 0 and end at 1, the elastic
 * fallback for a small amplitude, and the interpolation, key sorting and clamping of
 * AnimationCurve.
 */
#include "engine/core/EnumNames.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using engine::Ease;
using engine::EaseFunctions;

constexpr double kPi = std::numbers::pi;

struct EaseCase {
    Ease ease;
    double t;
    double expected;
};

double OutBounce(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

class EaseValues : public testing::TestWithParam<EaseCase> {
};

TEST_P(EaseValues, MatchTheClosedForm)
{
    auto const& c = GetParam();
    EXPECT_NEAR(EaseFunctions::Evaluate(c.ease, static_cast<float>(c.t)), c.expected, 1e-5)
        << engine::EnumName(c.ease) << " at " << c.t;
}

constexpr double s = 1.70158;
double const p = 0.3;
double const shift = p / 4; // amplitude 1.70158 > 1 gives asin(1/a); below, the default amplitude 1 is used
// Phase shift, about 0.03, that makes the elastic curve start at 0 with amplitude s: at t = 0 the
// sine is -1 / s, and s * (-1 / s) + 1 = 0.
double const elasticShift = p / (2 * kPi) * std::asin(1 / s);

// In curves are Out curves turned round, so InBounce at 0.3 is 1 - OutBounce(0.7). InOut curves
// run each half at double speed and half height, so InOutQuad at 0.25 is 0.5 * 0.5 / 2 = 0.125.
// Unset gives the same 0.75 as OutQuad. InOutBack scales the overshoot by 1.525, and InOutElastic
// has a period of 0.45 instead of 0.3.
INSTANTIATE_TEST_SUITE_P(Closed, EaseValues,
    testing::Values(EaseCase { Ease::Linear, 0.3, 0.3 }, EaseCase { Ease::Unset, 0.5, 0.75 },
        EaseCase { Ease::InSine, 0.5, 1 - std::cos(kPi / 4) }, EaseCase { Ease::OutSine, 0.25, std::sin(kPi / 8) },
        EaseCase { Ease::InOutSine, 0.25, (1 - std::cos(kPi / 4)) / 2 },
        EaseCase { Ease::InQuad, 0.5, 0.25 }, EaseCase { Ease::OutQuad, 0.5, 0.75 }, EaseCase { Ease::InOutQuad, 0.25, 0.125 },
        EaseCase { Ease::InOutQuad, 0.75, 0.875 },
        EaseCase { Ease::InCubic, 0.5, 0.125 }, EaseCase { Ease::OutCubic, 0.5, 0.875 }, EaseCase { Ease::InOutCubic, 0.25, 0.0625 },
        EaseCase { Ease::InQuart, 0.5, 0.0625 }, EaseCase { Ease::OutQuart, 0.5, 0.9375 }, EaseCase { Ease::InOutQuart, 0.75, 1 - 0.5 * 0.0625 },
        EaseCase { Ease::InQuint, 0.5, 0.03125 }, EaseCase { Ease::OutQuint, 0.5, 0.96875 }, EaseCase { Ease::InOutQuint, 0.25, 16 * std::pow(0.25, 5) },
        EaseCase { Ease::InExpo, 0.5, std::pow(2, -5) }, EaseCase { Ease::OutExpo, 0.5, 1 - std::pow(2, -5) },
        EaseCase { Ease::InExpo, 0, 0 }, EaseCase { Ease::OutExpo, 1, 1 }, EaseCase { Ease::InOutExpo, 0.25, std::pow(2, -5) / 2 },
        EaseCase { Ease::InCirc, 0.5, 1 - std::sqrt(0.75) }, EaseCase { Ease::OutCirc, 0.5, std::sqrt(0.75) },
        EaseCase { Ease::InOutCirc, 0.25, (1 - std::sqrt(0.75)) / 2 },
        EaseCase { Ease::InBack, 0.5, 0.25 * ((s + 1) * 0.5 - s) }, EaseCase { Ease::OutBack, 0.5, 0.25 * ((s + 1) * -0.5 + s) + 1 },
        EaseCase { Ease::OutElastic, 0.25, s * std::pow(2, -2.5) * std::sin((0.25 - elasticShift) * 2 * kPi / p) + 1 },
        EaseCase { Ease::InElastic, 0.75, -(s * std::pow(2, -2.5) * std::sin((-0.25 - elasticShift) * 2 * kPi / p)) },
        EaseCase { Ease::InOutBack, 0.25, 0.5 * (0.25 * ((s * 1.525 + 1) * 0.5 - s * 1.525)) },
        EaseCase { Ease::InOutElastic, 0.75,
            0.5 * s * std::pow(2, -5) * std::sin((0.5 - 0.45 / (2 * kPi) * std::asin(1 / s)) * 2 * kPi / 0.45) + 1 },
        EaseCase { Ease::OutBounce, 0.2, OutBounce(0.2) }, EaseCase { Ease::OutBounce, 0.6, OutBounce(0.6) },
        EaseCase { Ease::OutBounce, 0.95, OutBounce(0.95) }, EaseCase { Ease::InBounce, 0.3, 1 - OutBounce(0.7) },
        EaseCase { Ease::InOutBounce, 0.25, (1 - OutBounce(0.5)) / 2 },
        // Three swings by default: up, back, up again.
        EaseCase { Ease::Flash, 1.0 / 6, 0.5 }, EaseCase { Ease::Flash, 0.5, 0.5 }, EaseCase { Ease::Flash, 2.0 / 3 - 0.001, 0.003 },
        EaseCase { Ease::OutFlash, 1.0 / 6, 0.75 }));

TEST(Ease, EveryCurveRunsFromZeroToOne)
{
    for (auto const& member : engine::EnumMembers<Ease>()) {
        // The exponential curves need their ends treated exactly: 2^-10 is about 0.00098, far
        // beyond the tolerance.
        EXPECT_NEAR(EaseFunctions::Evaluate(member.value, 0), 0, 1e-5) << member.name;
        EXPECT_NEAR(EaseFunctions::Evaluate(member.value, 1), 1, 1e-5) << member.name;
    }
}

TEST(Ease, ElasticBelowUnitAmplitudeUsesAQuarterPeriodShift)
{
    // Amplitude 0.5 is replaced by 1 and period 0 by 0.3, so the formula has no amplitude factor:
    // the sine of 210 degrees is -0.5, which gives about 0.9116.
    double const expected = std::pow(2, -2.5) * std::sin((0.25 - shift) * 2 * kPi / p) + 1;
    EXPECT_NEAR(EaseFunctions::Evaluate(Ease::OutElastic, 0.25f, 0.5f, 0), expected, 1e-5);
}

TEST(AnimationCurve, DefaultSShapeIsSmoothstep)
{
    auto const curve = engine::AnimationCurve::EaseInOut();
    for (float t : { 0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f })
        EXPECT_NEAR(curve.Evaluate(t), t * t * (3 - 2 * t), 1e-6) << t;
    // Outside its keys the curve holds its end values.
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
}

TEST(AnimationCurve, TangentsShapeTheSegment)
{
    engine::AnimationCurve const linear = engine::AnimationCurve::Linear();
    EXPECT_NEAR(linear.Evaluate(0.3f), 0.3f, 1e-6);
    // Keys out of order are sorted; an overshooting tangent passes the end value inside the segment.
    engine::AnimationCurve const over({ { 1, 1, -3, 0 }, { 0, 0, 0, 3 } });
    // With slopes 3 and -3 the cubic Hermite sum at 0.8 is 0.096 + 0.896 + 0.384 = 1.376.
    EXPECT_GT(over.Evaluate(0.8f), 1.f);
    EXPECT_TRUE(engine::AnimationCurve().Empty());
    EXPECT_FLOAT_EQ(engine::AnimationCurve().Evaluate(0.5f), 0);
}

}
