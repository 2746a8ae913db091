/*
 * Checks single tweens: how they advance a value, when their callbacks run, and when they die.
 * Most tests build a tween on a local float, move the tween manager by exact steps and compare the
 * float with a value worked out by hand. The tests of targets and UI shortcuts use scene objects
 * instead, and one test runs whole frames to show that the frame loop feeds the same manager.
 * Tweens start with an OutQuad ease, so tests that expect proportional values set a linear one
 * first.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenManager;
using engine::Tweens;
using testing_support::TestRuntime;

// Steps the tweens alone with an exact step, so the expected values need no tolerance for frame sums.
struct TweenClock {
    // The same time goes in as scaled and unscaled; the global pause test calls Update itself
    // because it needs the two to differ.
    void Step(float seconds = 0.25f, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            TweenManager::Current().Update(seconds, seconds);
    }
};

// Leaves the ease at its default, unlike a tween made linear by its caller. The accessors hold
// this, so the Value has to outlive the steps of its tween.
struct Value {
    float v { 0 };
    auto Tween(float end, float duration)
    {
        return Tweens::To<float>([this] { return v; }, [this](float const& x) { v = x; }, end, duration);
    }
};

class TweenTest : public testing::Test {
protected:
    TestRuntime t;
    TweenClock clock;
    Value value;
};

TEST_F(TweenTest, PlaysFromTheCurrentValueWithItsEase)
{
    value.v = 2;
    auto tween = value.Tween(4, 1);
    tween->SetEase(Ease::Linear);
    clock.Step();
    // A quarter of the way from 2 to 4. The start is read from the value and not taken as 0.
    EXPECT_FLOAT_EQ(value.v, 2.5f);
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 3.5f);
    EXPECT_TRUE(tween->IsPlaying());
    clock.Step();
    EXPECT_FLOAT_EQ(value.v, 4);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_FALSE(tween->IsActive()); // killed after completing
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
    // The returned pointer is dropped at once; the manager keeps a running tween alive by itself.
    value.Tween(1, 1);
    clock.Step(0.5f);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(value.v, 0.75f);
}

TEST_F(TweenTest, DelayThenStartUpdateAndCompleteCallbacksInOrder)
{
    std::vector<std::string> log;
    auto tween = value.Tween(1, 0.5f);
    tween->SetDelay(0.5f).SetEase(Ease::Linear);
    tween->OnStart([&] { log.push_back("start " + std::to_string(value.v)); });
    tween->OnUpdate([&] { log.push_back("update"); });
    tween->OnComplete([&] { log.push_back("complete"); });
    value.v = 0.5f; // read when the delay is over, not when the tween is made
    clock.Step(0.25f);
    EXPECT_TRUE(log.empty());
    clock.Step(0.25f); // the delay is used up exactly: the tween starts at its first value
    EXPECT_EQ(log, (std::vector<std::string> { "start 0.500000", "update" }));
    clock.Step(0.25f);
    EXPECT_FLOAT_EQ(value.v, 0.75f);
    clock.Step(0.25f);
    // The step that finishes the tween still reports an update before the completion, so three
    // updates come from the steps at 0, 0.25 and 0.5 of play.
    EXPECT_EQ(log, (std::vector<std::string> { "start 0.500000", "update", "update", "update", "complete" }));
}

struct LoopCase {
    char const* name;
    int loops;
    LoopType type;
    std::vector<float> expected; // after each 0.25 s step of a linear 0 -> 1 tween of 0.5 s
    // Whether the tween is complete after the last expected step; an endless one never is.
    bool completes;
};

class TweenLoops : public testing::TestWithParam<LoopCase> {
};

TEST_P(TweenLoops, StepThroughTheLoops)
{
    TestRuntime t;
    TweenClock clock;
    Value value;
    auto const& c = GetParam();
    auto tween = value.Tween(1, 0.5f);
    // A loop count of -1 repeats without end.
    tween->SetLoops(c.loops, c.type).SetEase(Ease::Linear);
    std::vector<float> seen;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        clock.Step();
        seen.push_back(value.v);
    }
    // Exact float comparison works because steps and values are binary fractions. A step that
    // lands on the end of a loop shows the end value, not the start of the next loop: restart
    // gives 1 at 0.5 s and 0.5 at 0.75 s. The fifth step of the finite cases comes after
    // completion and must change nothing.
    EXPECT_EQ(seen, c.expected) << c.name;
    EXPECT_EQ(tween->IsComplete(), c.completes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoops,
    testing::Values(LoopCase { "restart twice", 2, LoopType::Restart, { 0.5f, 1, 0.5f, 1, 1 }, true },
        LoopCase { "yoyo twice", 2, LoopType::Yoyo, { 0.5f, 1, 0.5f, 0, 0 }, true },
        LoopCase { "yoyo for ever", -1, LoopType::Yoyo, { 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f }, false },
        LoopCase { "restart for ever", -1, LoopType::Restart, { 0.5f, 1, 0.5f, 1, 0.5f }, false }),
    [](auto const& param) {
        // Test names may hold only letters, digits and underscores, so the spaces of the readable
        // names are replaced.
        std::string name = param.param.name;
        for (auto& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(TweenTest, ZeroDurationWithEndlessLoopsEndsAtOnce)
{
    auto tween = value.Tween(3, 0);
    // Loops without length would never use up the time of a step, so the tween has to finish at
    // its end value instead of looping.
    tween->SetLoops(-1, LoopType::Yoyo);
    clock.Step();
    EXPECT_FLOAT_EQ(value.v, 3);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, TimeScaleAndPause)
{
    auto tween = value.Tween(1, 1);
    tween->SetEase(Ease::Linear).SetTimeScale(0.5f);
    // 0.5 at half speed is 0.25 of play; the paused step that follows adds nothing.
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    tween->Pause();
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    tween->Play();
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
}

TEST_F(TweenTest, GlobalPauseFreezesScaledTweensOnly)
{
    Value other;
    value.Tween(1, 1)->SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, the second argument of Update, and the
    // global pause does not hold it.
    other.Tween(1, 1)->SetEase(Ease::Linear).SetUpdate(true);
    Tweens::SetGlobalPause(true);
    // The two times differ to show which one each tween takes: the unscaled tween moves by 0.5,
    // the scaled one stands still.
    TweenManager::Current().Update(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(value.v, 0);
    EXPECT_FLOAT_EQ(other.v, 0.5f);
    Tweens::SetGlobalPause(false);
    TweenManager::Current().Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    EXPECT_FLOAT_EQ(other.v, 0.75f);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndPlaysBack)
{
    value.v = 5;
    auto tween = value.Tween(1, 1);
    // From swaps the ends: the value jumps from 5 to 1 during the call, before any step, and then
    // plays back to 5.
    tween->From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(value.v, 1);
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 3);
    clock.Step(0.5f);
    EXPECT_FLOAT_EQ(value.v, 5);
}

TEST_F(TweenTest, CompleteWithAndWithoutCallbacks)
{
    int completed = 0;
    auto a = value.Tween(1, 1);
    a->OnComplete([&] { ++completed; });
    a->Complete(false);
    EXPECT_FLOAT_EQ(value.v, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(a->IsActive());

    auto b = value.Tween(2, 1);
    b->OnComplete([&] { ++completed; });
    // Kill(true) completes first, callbacks included, and then removes the tween.
    b->Kill(true);
    EXPECT_FLOAT_EQ(value.v, 2);
    EXPECT_EQ(completed, 1);
    // On a dead tween Complete does nothing, so the count stays at 1.
    b->Complete();
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RewindRestoresTheStartAndWaitsForTheDelayAgain)
{
    auto tween = value.Tween(1, 1);
    // Without auto kill the tween stays usable for the Rewind and Restart below.
    tween->SetDelay(0.25f).SetEase(Ease::Linear).SetAutoKill(false);
    // 0.75 less the delay of 0.25 is 0.5 of play.
    clock.Step(0.25f, 3);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
    tween->Rewind();
    EXPECT_FLOAT_EQ(value.v, 0);
    // Rewind leaves the tween stopped, so Play is needed to set it going again.
    EXPECT_FALSE(tween->IsPlaying());
    tween->Play();
    clock.Step(0.25f);
    EXPECT_FLOAT_EQ(value.v, 0);
    clock.Step(0.25f);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    // False skips the delay: the next step already reaches 0.25, where a repeated delay would
    // leave the value at 0.
    tween->Restart(false);
    clock.Step(0.25f);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
}

TEST_F(TweenTest, KillOrCompleteFromItsOwnCallbacksIsSafe)
{
    int updates = 0;
    std::shared_ptr<engine::Tweener<float>> tween = value.Tween(1, 1);
    // The reference capture avoids a cycle between the tween and its own callback. Killing inside
    // the update must stop the two steps that remain from calling it again.
    tween->OnUpdate([&] {
        ++updates;
        tween->Kill();
    });
    clock.Step(0.25f, 3);
    EXPECT_EQ(updates, 1);

    int completes = 0;
    auto second = value.Tween(2, 1);
    // A plain pointer lets the callback reach its tween without owning it.
    engine::Tween* raw = second.get();
    second->OnComplete([&completes, raw] {
        ++completes;
        raw->Kill();
        raw->OnComplete(nullptr); // removing the running callback must not free it under our feet
        raw->Complete();
    });
    // Drops the test's own reference, so the tween has to survive its callback without help from
    // here, even after it kills itself.
    second.reset();
    clock.Step(0.5f, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value.v, 2);
}

TEST_F(TweenTest, TweensMadeInACallbackStartOnTheNextStep)
{
    Value other;
    value.Tween(1, 0.25f)->OnComplete([&] { other.Tween(1, 0.5f)->SetEase(Ease::Linear); });
    clock.Step();
    // Had the new tween joined the running update, it would already stand at 0.5 here.
    EXPECT_FLOAT_EQ(other.v, 0);
    clock.Step();
    EXPECT_FLOAT_EQ(other.v, 0.5f);
}

TEST_F(TweenTest, DiesWithItsTargetWithoutCallbacks)
{
    auto& object = t.Scene().CreateObject("Fader");
    auto& group = object.AddComponent<engine::CanvasGroup>();
    bool completed = false;
    // The shortcut ties the tween to the component it fades, which lets the tween notice that the
    // component is gone.
    auto tween = engine::DOFade(group, 0, 1);
    tween->OnComplete([&] { completed = true; });
    clock.Step();
    t.Scene().DestroyImmediate(object);
    // Goes on past the full second, so a tween that had survived would have completed and set the
    // flag.
    clock.Step(0.25f, 4);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillCompletePauseAndPlayByTarget)
{
    auto& object = t.Scene().CreateObject("Image");
    auto& image = object.AddComponent<engine::Image>();
    // The fill starts empty, so its linear tween reads directly as elapsed time.
    image.SetFillAmount(0);
    auto fill = engine::DOFillAmount(image, 1, 1);
    fill->SetEase(Ease::Linear);
    auto fade = engine::DOFade(image, 0, 1);
    // A plain float tween has no target; it must keep running while those of the image are paused.
    value.Tween(1, 1);
    // The calls by target return how many tweens they touched, here the fill and the fade.
    EXPECT_EQ(Tweens::Pause(image), 2);
    clock.Step();
    EXPECT_FLOAT_EQ(image.FillAmount(), 0);
    EXPECT_GT(value.v, 0);
    EXPECT_EQ(Tweens::Play(image), 2);
    clock.Step();
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
    EXPECT_EQ(Tweens::Complete(image), 2);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    EXPECT_FLOAT_EQ(image.Alpha(), 0);
    // Completing has already killed both tweens, so none is left to count.
    EXPECT_EQ(Tweens::Kill(image), 0);
}

TEST_F(TweenTest, FrameLoopDrivesTweensOnScaledTime)
{
    auto tween = value.Tween(1, 0.5f);
    tween->SetEase(Ease::Linear);
    // 15 frames make a quarter second. The sum of frame times is not exact, hence the tolerance.
    t.Step(15);
    EXPECT_NEAR(value.v, 0.5f, 1e-4);
    // With a time scale of 0 the frames still run, but they carry no scaled time to the tween.
    engine::Time::SetTimeScale(0);
    t.Step(15);
    EXPECT_NEAR(value.v, 0.5f, 1e-4);
    engine::Time::SetTimeScale(1);
    // 15 more frames would just reach the end; the sixteenth covers a rounding shortfall in the
    // sum.
    t.Step(16);
    EXPECT_FLOAT_EQ(value.v, 1);
}

TEST_F(TweenTest, UiShortcutsMoveTheirProperties)
{
    auto& object = t.Scene().CreateObject("Rect", nullptr, true);
    auto& rect = *object.GetRectTransform();
    rect.SetAnchoredPosition({ 0, 0 });
    engine::DOAnchorPos(rect, { 10.4f, 3 }, 1, true)->SetEase(Ease::Linear);
    engine::DOSizeDelta(rect, { 200, 50 }, 1)->SetEase(Ease::Linear);
    engine::DOScale(rect, 2, 1)->SetEase(Ease::Linear);
    engine::DOLocalRotate(rect, 90, 1)->SetEase(Ease::Linear);
    clock.Step(0.5f);
    EXPECT_EQ(rect.AnchoredPosition(), (engine::Vec2 { 5, 2 })); // snapped: 5.2 and 1.5 round to 5 and 2
    // The rect starts at 100 x 100, so halfway to 200 x 50 is 150 x 75.
    EXPECT_EQ(rect.SizeDelta(), (engine::Vec2 { 150, 75 }));
    EXPECT_EQ(rect.LocalScale(), (engine::Vec3 { 1.5f, 1.5f, 1.5f }));
    EXPECT_FLOAT_EQ(rect.LocalRotation(), 45);

    // A 100 x 100 view on 300 x 300 of content, so both axes have room to scroll.
    auto& view = t.Scene().CreateObject("View", nullptr, true);
    view.GetRectTransform()->SetSizeDelta({ 100, 100 });
    auto& contentObject = t.Scene().CreateObject("Content", &view.GetTransform(), true);
    auto* content = contentObject.GetRectTransform();
    content->SetAnchorMin({ 0, 1 });
    content->SetAnchorMax({ 0, 1 });
    content->SetPivot({ 0, 1 });
    content->SetSizeDelta({ 300, 300 });
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.SetHorizontal(true);
    scroll.SetVertical(true);
    scroll.SetContent(content);
    // Starts at the left end and the top: 0 is left on x, 1 is the top on y.
    scroll.SetNormalizedPosition({ 0, 1 });
    engine::DOVerticalNormalizedPos(scroll, 0, 1)->SetEase(Ease::Linear);
    // Both tweens write the same scroll position, so each must leave the other's axis as it finds
    // it.
    engine::DOHorizontalNormalizedPos(scroll, 1, 1)->SetEase(Ease::Linear);
    clock.Step(0.25f);
    EXPECT_NEAR(scroll.NormalizedPosition().x, 0.25f, 1e-4);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.75f, 1e-4);
}

TEST_F(TweenTest, PunchSwingsAndComesBackToTheStart)
{
    auto& object = t.Scene().CreateObject("Rect", nullptr, true);
    auto& rect = *object.GetRectTransform();
    rect.SetLocalScale({ 1, 1, 1 });
    // The z part of the punch is 0, so z must not move at all.
    auto punch = engine::DOPunchScale(rect, { 0.2f, 0.2f, 0 }, 1, 2, 0.5f);
    clock.Step(0.25f);
    // sin(2 pi 0.25) (1 - 0.25) = 0.75 of the punch.
    EXPECT_NEAR(rect.LocalScale().x, 1.15f, 1e-5);
    EXPECT_FLOAT_EQ(rect.LocalScale().z, 1);
    clock.Step(0.5f);
    // sin(2 pi 0.75) (1 - 0.75) = -0.25, halved by the elasticity.
    EXPECT_NEAR(rect.LocalScale().x, 1 - 0.2f * 0.125f, 1e-5);
    clock.Step(0.25f);
    // Compared exactly: the end has to restore the start itself, not a value near it.
    EXPECT_EQ(rect.LocalScale(), (engine::Vec3 { 1, 1, 1 }));
}

TEST_F(TweenTest, TypewriterWritesCharactersAndFollowsANewEnd)
{
    std::string text = "";
    // Counts characters, not bytes; each Hangul syllable takes three bytes in UTF-8. Progress is
    // even here, without the OutQuad default: half of five characters is 2.5, shown as 3.
    auto tween = Tweens::ToText([&] { return text; }, [&](std::string const& s) { text = s; }, "안녕하세요", 1);
    clock.Step(0.5f);
    EXPECT_EQ(text, "안녕하");
    // The new end keeps the time already played: at 0.75 it shows 6 of its 8 characters, and
    // nothing of the old text remains.
    tween->ChangeEndValue("abcdefgh");
    clock.Step(0.25f);
    EXPECT_EQ(text, "abcdef");
    clock.Step(0.25f);
    EXPECT_EQ(text, "abcdefgh");
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay)
{
    int calls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++calls; });
    clock.Step();
    EXPECT_EQ(calls, 0);
    // Runs to twice the delay and beyond its end, so a repeated call would show up in the count.
    clock.Step(0.25f, 3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, AuthoredCurveAsEase)
{
    auto tween = value.Tween(10, 1);
    tween->SetEase(engine::AnimationCurve::EaseInOut());
    clock.Step(0.25f);
    // The smooth curve 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(value.v, 10 * 0.15625f);
}

}
