/*
 * Runs TweenAnimation components in a test scene, by whole frames or by updating the tween manager
 * directly. Make builds the animated object; the tests then start or create its tween and look at
 * the animated property or at the state of the tween.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

namespace {

using engine::TweenAnimation;
using testing_support::TestRuntime;

class TweenAnimationTest : public testing::Test {
protected:
    // The object stays inactive until its components are added and set up, so activation already
    // sees the type, autoplay flag, half-second duration and linear ease.
    TweenAnimation& Make(TweenAnimation::kTYPE type, bool autoPlay)
    {
        auto& object = t.Scene().CreateObject("Animated", nullptr, true);
        object.SetActive(false);
        group = &object.AddComponent<engine::CanvasGroup>();
        auto& animation = object.AddComponent<TweenAnimation>();
        animation.SetType(type);
        animation.SetAutoPlay(autoPlay);
        animation.SetDuration(0.5f);
        animation.SetEase(engine::Ease::Linear);
        object.SetActive(true);
        return animation;
    }

    TestRuntime t;
    engine::CanvasGroup* group { nullptr };
};

TEST_F(TweenAnimationTest, AutoplayStartsOnTheFirstFrame)
{
    auto& animation = Make(TweenAnimation::kTYPE::Fade, true);
    animation.SetEndValue(0.f);
    EXPECT_EQ(animation.GetTween(), nullptr);
    t.Step(15); // made in the first frame's Start, it plays in that frame already
    // Fifteen frames at 60 per second are 0.25 s, half the duration, so the linear fade from 1 to
    // 0 has reached 0.5.
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3);
    t.Step(16);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(animation.HasLiveTween()); // completed and auto-killed
}

TEST_F(TweenAnimationTest, FromPlaysBackFromTheEndValue)
{
    auto& animation = Make(TweenAnimation::kTYPE::Scale, false);
    animation.SetEndValue(engine::Vec3 { 0, 0, 0 });
    animation.SetFrom(true);
    auto tween = animation.CreateTween();
    ASSERT_TRUE(tween);
    auto& transform = animation.GetTransform();
    // From puts the end value in place at creation, before any update; 0.25 s later, half the
    // duration, the scale is half way back to 1.
    EXPECT_EQ(transform.LocalScale(), (engine::Vec3 { 0, 0, 0 }));
    engine::TweenManager::Current().Update(0.25f, 0.25f);
    EXPECT_EQ(transform.LocalScale(), (engine::Vec3 { 0.5f, 0.5f, 0.5f }));
    EXPECT_EQ(animation.CreateTween(), tween);
    EXPECT_NE(animation.CreateTween(true), tween);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenAnimationTest, AKindThatDoesNotFitItsTargetMakesNothing)
{
    auto& animation = Make(TweenAnimation::kTYPE::FillAmount, false);
    EXPECT_EQ(animation.CreateTween(), nullptr);
    EXPECT_FALSE(t.Problems().empty());
}

TEST_F(TweenAnimationTest, DestroyingTheComponentKillsItsTween)
{
    auto& animation = Make(TweenAnimation::kTYPE::LocalRotate, false);
    animation.SetEndValue(90.f);
    auto tween = animation.CreateTween();
    // The animation reference dangles after this call, so only the separately held tween may be
    // used.
    t.Scene().DestroyImmediate(animation);
    EXPECT_FALSE(tween->IsActive());
}

}
