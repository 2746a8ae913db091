/*
 * A gauge built from a template is animated by hand-fed time, and its bar, preview and number are
 * checked on the way and at the end. The fixture looks up the three child widgets, Advance pushes
 * the tween manager forward in small steps, and the tests compare levels, colours and callback
 * counts at chosen moments. Initialization sets the starting level, then ShowGauge reports the
 * direction through its state argument at once and calls back when the animation is over. The
 * moments checked depend on the durations in the fixture template, so changing those means
 * changing the times here.
 */
#include "tests/support/TestRuntime.h"

#include "framework/ui/GaugeBehaviour.h"

#include "engine/assets/TemplateLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Varnock::GaugeBehaviour;
using kSTATE = GaugeBehaviour::kSTATE;

// The fixture's gauge: a 0.5 s pause, a 0.25 s preview fade, a 0.25 s pause, then a 1 s linear fill.
class GaugeBehaviourTest : public testing::Test {
protected:
    // The component type is registered before the template is instantiated, because the template
    // refers to it by name. The widget pointers belong to the scene of t and are valid as long as
    // t lives.
    GaugeBehaviourTest()
    {
        t.Runtime().Registry().Register<GaugeBehaviour>("GaugeBehaviour");
        engine::SceneObject* object = engine::TemplateLoader(t.Runtime()).Instantiate("Fixtures/Gauge", nullptr);
        gauge = object->GetComponent<GaugeBehaviour>();
        fill = object->GetTransform().Find("Fill")->GetSceneObject().GetComponent<engine::Image>();
        preview = object->GetTransform().Find("Preview")->GetSceneObject().GetComponent<engine::Image>();
        count = object->GetTransform().Find("Count")->GetSceneObject().GetComponent<engine::Label>();
    }

    static void Advance(float seconds)
    {
        // The 1e-4 margin absorbs float error: twenty additions of 0.05 may end just under 1,
        // which would otherwise cause an extra step. Advance(0.1f) makes exactly two steps.
        for (float done = 0; done < seconds - 1e-4f; done += 0.05f)
            engine::TweenManager::Current().Update(0.05f, 0.05f);
    }

    static bool Near(engine::Color a, engine::Color b)
    {
        // Alpha is left out because the preview fades in and out; the tests check it separately.
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
    }

    testing_support::TestRuntime t;
    GaugeBehaviour* gauge { nullptr };
    engine::Image* fill { nullptr };
    engine::Image* preview { nullptr };
    engine::Label* count { nullptr };
};

TEST_F(GaugeBehaviourTest, ARiseAFallAndNoChangeEachEndOnTheNewCount)
{
    // Each row gives the start and end count out of 10. On a rise the preview jumps to the new
    // level and the bar follows later; on a fall the bar drops at once and the preview stays at
    // the old level before shrinking, which is why a fall takes 3.25 s and a rise 2 s.
    struct Case {
        int from;
        int to;
        kSTATE state;
        // Shortly after the start: the bar's level, the preview's level and colour.
        float earlyFill;
        float earlyPreview;
        engine::Color earlyColor;
        float seconds;
    };
    for (Case const c : { Case { 3, 5, kSTATE::Up, 0.3f, 0.5f, GaugeBehaviour::kCOLOR_UP, 2.f },
             Case { 5, 3, kSTATE::Down, 0.3f, 0.5f, GaugeBehaviour::kCOLOR_FAVOR, 3.25f },
             Case { 4, 4, kSTATE::None, 0.4f, 0.4f, engine::Color {}, 0.5f } }) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        ASSERT_NE(gauge, nullptr);
        gauge->Initialization(c.from, 10);
        // The cases share one gauge, so the preview's level is reset by hand; the unchanged case
        // expects it still at 0.4 afterwards.
        preview->SetFillAmount(c.from / 10.f);
        EXPECT_FLOAT_EQ(fill->FillAmount(), c.from / 10.f);
        EXPECT_FLOAT_EQ(preview->Color().a, 0) << "the preview starts transparent";

        int calls = 0;
        kSTATE state {};
        gauge->ShowGauge(c.to, [&] { ++calls; }, state);
        EXPECT_EQ(state, c.state);
        Advance(0.1f);
        EXPECT_NEAR(fill->FillAmount(), c.earlyFill, 1e-3f);
        EXPECT_NEAR(preview->FillAmount(), c.earlyPreview, 1e-3f);
        // Without a change there is no preview colour to expect, and the colour in that row is
        // only a placeholder.
        if (c.state != kSTATE::None) {
            EXPECT_TRUE(Near(preview->Color(), c.earlyColor));
        }

        // With the 0.1 s already run, this stops 0.1 s before the end: 1.9 s of 2 for a rise. The
        // next 0.2 s crosses the end.
        Advance(c.seconds - 0.2f);
        EXPECT_EQ(calls, 0) << "not before the animation ends";
        Advance(0.2f);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(fill->FillAmount(), c.to / 10.f, 1e-3f);
        EXPECT_EQ(gauge->CurrentCount(), c.to);
        EXPECT_EQ(count->Text(), std::to_string(c.to));
        EXPECT_FLOAT_EQ(preview->Color().a, 0) << "the preview is put away at the end";
        if (c.state == kSTATE::Down) {
            EXPECT_NEAR(preview->FillAmount(), 0.3f, 1e-3f) << "the grey preview shrank to the new level";
            EXPECT_TRUE(Near(preview->Color(), GaugeBehaviour::kCOLOR_DOWN));
        }
        // A further second shows that the callback runs once and is not repeated.
        Advance(1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(GaugeBehaviourTest, TheCountFollowsTheFillAndAGaugeWithoutMaximumStaysEmpty)
{
    ASSERT_NE(gauge, nullptr);
    gauge->Initialization(0, 10);
    kSTATE state {};
    gauge->ShowGauge(10, nullptr, state);
    // One second goes to the pauses and the fade, so 0.5 s of the 1 s fill has run. The bar is
    // linear and stands near 0.5, while the count follows out-quad: 1 - 0.5 * 0.5 = 0.75, or 7.5
    // of 10. The tolerance of 0.6 accepts both 7 and 8.
    Advance(1.5f); // halfway through the fill
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.06f);
    EXPECT_NEAR(gauge->CurrentCount(), 7.5, 0.6) << "the count runs on the library's default ease, out-quad";

    // This restarts the gauge in the middle of an animation, with a maximum of zero. The level
    // must not come from a division by that zero, and the earlier run towards 10 must not show up
    // in the results below.
    gauge->Initialization(3, 0);
    EXPECT_FALSE(std::isnan(fill->FillAmount()));
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    gauge->ShowGauge(6, nullptr, state);
    Advance(3);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    // The bar has nothing to measure against and stays empty, but the count still reaches its
    // target.
    EXPECT_EQ(gauge->CurrentCount(), 6);
}

}
