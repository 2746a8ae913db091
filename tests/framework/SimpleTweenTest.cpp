/*
 * Runs the simple tweens frame by frame and reads what they write to a canvas group, an image or a
 * transform. A tween starts when its component is enabled, so each test fills in the fields on an
 * inactive object, activates it and then steps the runtime at 60 frames a second. The styles
 * differ in what follows a pass: Once stops, Loop begins again and PingPong turns round. The
 * rotation test calls the interpolation directly, without any frames.
 */
#include "tests/support/TestRuntime.h"

#include "framework/simpletween/TweenAlpha.h"
#include "framework/simpletween/TweenAlphaForCanvasGroup.h"
#include "framework/simpletween/TweenPosition.h"
#include "framework/simpletween/TweenRotation.h"
#include "framework/simpletween/TweenScale.h"
#include "framework/tween/FrameworkTweenComponents.h"

#include "engine/assets/TemplateLoader.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Varnock::SimpleTween;
using testing_support::TestRuntime;

class SimpleTweenTest : public testing::Test {
protected:
    // Made inactive so the fields are set before the component's enable starts it.
    template<typename T>
    T& Make(std::string const& name)
    {
        auto& object = t.Scene().CreateObject(name, nullptr, true);
        object.SetActive(false);
        // Added ahead of the tween, which needs a group to write to once it is enabled. The member
        // keeps the group of the latest Make.
        group = &object.AddComponent<engine::CanvasGroup>();
        return object.AddComponent<T>();
    }

    TestRuntime t;
    engine::CanvasGroup* group { nullptr };
};

TEST_F(SimpleTweenTest, OnceRunsTheCurveToExactlyTheEndAndStops)
{
    auto& fade = Make<TweenAlphaForCanvasGroup>("Fade");
    fade.m_From = 0;
    fade.m_To = 1;
    fade.m_TweenStyle = kTWEEN_STYLE::Once;
    fade.GetSceneObject().SetActive(true);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    // Thirty frames are half of the default duration of one second.
    t.Step(30);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3);
    // One frame more than the remaining thirty, so the pass is certainly over.
    t.Step(31);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    // A value the finished tween would not write, so a single late write would show.
    group->SetAlpha(0.25f);
    t.Step(5);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f) << "once over, the tween leaves the group alone";
}

TEST_F(SimpleTweenTest, PingPongRisesAndFallsWithTheDelayOnlyFirst)
{
    // The style is left at its default, PingPong. The delay and each leg take 0.5 s, thirty
    // frames, so fifteen frames are half a leg. A frame moves the alpha by 1/30, about 0.033, and
    // the tolerance of 0.04 allows for one frame either way.
    auto& fade = Make<TweenAlphaForCanvasGroup>("Fade");
    fade.m_From = 0;
    fade.m_To = 1;
    fade.m_Duration = 0.5f;
    fade.m_StartDelay = 0.5f;
    fade.m_TweenCurve = engine::AnimationCurve::Linear();
    fade.GetSceneObject().SetActive(true);
    t.Step(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    t.Step(15);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.04f);
    t.Step(16);
    EXPECT_NEAR(group->Alpha(), 1, 0.04f);
    t.Step(15);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.04f);
    t.Step(15);
    EXPECT_NEAR(group->Alpha(), 0, 0.04f);
    // Half a leg after the low point the alpha is back at 0.5. A delay repeated on every cycle
    // would still hold it at 0.
    t.Step(15);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.04f); // rising again at once
}

TEST_F(SimpleTweenTest, EndlessStylesWithoutDurationWaitAFramePerPass)
{
    auto& fade = Make<TweenAlphaForCanvasGroup>("Fade");
    fade.m_From = 0;
    fade.m_To = 1;
    fade.m_Duration = 0;
    fade.GetSceneObject().SetActive(true); // would never return if a pass did not yield
    // The first pass runs inside the activation and jumps straight to m_To; the pass back to
    // m_From waits for the next frame.
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    t.Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    t.Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    t.Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 0) << "and on, a pass a frame";

    fade.StopTween();
    fade.m_TweenStyle = kTWEEN_STYLE::Loop;
    fade.StartTween();
    // Each pass of a loop ends on m_To, so the alpha stays at 1 and does not alternate.
    t.Step(3);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);

    fade.m_TweenStyle = kTWEEN_STYLE::Once;
    // The loop is still running here. StartTween has to replace it, or its next pass would write 1
    // over the 0.25 set below.
    fade.StartTween();
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    group->SetAlpha(0.25f);
    t.Step(3);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f) << "a single pass without duration ends at once";
}

TEST_F(SimpleTweenTest, TemplatesWithEndlessZeroDurationsAreRejected)
{
    // Registered first, so that the loader knows the tween components named in the template.
    Varnock::RegisterFrameworkTweenComponents(t.Runtime().Registry());
    auto const errors = engine::TemplateLoader(t.Runtime()).Validate("Fixtures/SimpleTweens");
    // The two entries are indexed next, so a different count must end the test. Each message is
    // expected to name the object at fault.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Endless"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("PingPong"), std::string::npos) << errors[1];
}

TEST_F(SimpleTweenTest, DisablingFreezesAndEnablingRestartsFromTheStart)
{
    auto& fade = Make<TweenAlphaForCanvasGroup>("Fade");
    fade.m_From = 0.2f;
    fade.m_To = 1;
    fade.m_StartDelay = 0.25f;
    fade.GetSceneObject().SetActive(true);
    // Fifteen frames of delay and thirty of tweening: the alpha is halfway from 0.2 to 1, near
    // 0.6.
    t.Step(45);
    float const frozen = group->Alpha();
    EXPECT_GT(frozen, 0.2f);
    fade.SetEnabled(false);
    t.Step(10);
    EXPECT_FLOAT_EQ(group->Alpha(), frozen);
    fade.SetEnabled(true);
    // Enabling writes m_From at once, before any frame, so the frozen value is not where the new
    // run begins.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.2f);
    // Ten frames are fewer than the fifteen of the delay. A restart that skipped the delay would
    // already have moved.
    t.Step(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.2f); // the delay again
}

TEST_F(SimpleTweenTest, AlphaPrefersTheFadeGroupOnItsObject)
{
    auto& alpha = Make<TweenAlpha>("Alpha");
    // The object now has two things that could fade. The group must take the whole tween and the
    // image keep its own alpha of 1.
    auto& image = alpha.GetSceneObject().AddComponent<engine::Image>();
    alpha.m_From = 1;
    alpha.m_To = 0;
    alpha.m_TweenStyle = kTWEEN_STYLE::Once;
    alpha.GetSceneObject().SetActive(true);
    t.Step(61);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(image.Alpha(), 1);
}

TEST_F(SimpleTweenTest, PositionInWorldSpaceAndClampedOvershoot)
{
    auto& parent = t.Scene().CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({ 100, 0, 0 });
    auto& move = Make<TweenPosition>("Mover");
    // False keeps the local position, so the mover starts at the parent's place, x = 100, and the
    // tween itself has to bring it to world 0.
    move.GetTransform().SetParent(&parent.GetTransform(), false);
    move.m_From = { 0, 0, 0 };
    move.m_To = { 10, 20, 0 };
    move.m_Space = kSPACE::World;
    move.m_TweenStyle = kTWEEN_STYLE::Once;
    // Overshoots to 1.5 halfway: clamped, the target never passes m_To.
    move.m_TweenCurve = engine::AnimationCurve({ { 0, 0, 0, 6 }, { 1, 1, 0, 0 } });
    move.GetSceneObject().SetActive(true);
    EXPECT_EQ(move.GetTransform().WorldPosition(), (engine::Vec2 { 0, 0 }));
    // Checked on every frame, as an overshoot happens midway and the end position would not reveal
    // it.
    for (int i = 0; i < 60; ++i) {
        t.Step();
        EXPECT_LE(move.GetTransform().WorldPosition().y, 20.001f);
    }
    t.Step();
    EXPECT_EQ(move.GetTransform().WorldPosition(), (engine::Vec2 { 10, 20 }));
    // World 10 under a parent at 100 is local -90, which shows that the world target was converted
    // and not stored as it is.
    EXPECT_FLOAT_EQ(move.GetTransform().LocalPosition().x, -90);
}

TEST_F(SimpleTweenTest, RotationLerpsOrSlerpsTheAngles)
{
    auto& turn = Make<TweenRotation>("Turn");
    turn.m_From = { 0, 0, 0 };
    turn.m_To = { 0, 0, 90 };
    EXPECT_FLOAT_EQ(turn.Angles(0.5f).z, 45);
    turn.m_Method = kINTERPOLATION::Slerp;
    turn.m_From = { 90, 0, 0 };
    turn.m_To = { 0, 0, 180 };
    // The lengths 90 and 180 give 135 halfway. The directions are at right angles, so halfway
    // round is 45 degrees and x and z are equal, about 95.5 each. A plain lerp would give 45 and
    // 90.
    engine::Vec3 const half = turn.Angles(0.5f);
    EXPECT_NEAR(std::sqrt(half.x * half.x + half.z * half.z), 135, 1e-3); // length moves linearly
    EXPECT_NEAR(half.x, half.z, 1e-3);                                     // direction halfway round
    // A progress past 1 is clamped and returns m_To.
    EXPECT_EQ(turn.Angles(2), (engine::Vec3 { 0, 0, 180 }));
}

}
