/*
 * Plays the clips of one panel made from a template and checks what they do to its position and
 * alpha, to the playing state and to the list of ended clips. The fixture binds OnClipEnd before a
 * test body runs, so ends holds the clip names in the order they ended. Time moves in two ways:
 * Advance hands seconds straight to the component, while t.Step runs frames of the whole runtime,
 * which move the animation along with them.
 */
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::TestRuntime;

// A fixture made from a template: a panel whose "Open" clip slides and fades it in, with a looping "Pulse".
class AnimationTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use panel and
    // animation without a null check of their own.
    void SetUp() override
    {
        panel = t.Runtime().GetResources().Instantiate("Fixtures/AnimatedPanel");
        ASSERT_NE(panel, nullptr);
        animation = panel->GetComponent<engine::Animation>();
        ASSERT_NE(animation, nullptr);
        animation->OnClipEnd.Add([this](std::string const& name) { ends.push_back(name); });
    }

    engine::RectTransform& Rect() { return *panel->GetRectTransform(); }
    float Alpha() { return panel->GetComponent<engine::CanvasGroup>()->Alpha(); }

    TestRuntime t;
    engine::SceneObject* panel { nullptr };
    engine::Animation* animation { nullptr };
    std::vector<std::string> ends;
};

TEST_F(AnimationTest, AClipPlayedByNameTweensItsTracksAndEndsOnceWithItsEvents)
{
    EXPECT_FALSE(animation->IsPlaying()) << "no automatic play in the fixture";
    ASSERT_TRUE(animation->Play("Open"));
    EXPECT_TRUE(animation->IsPlaying("Open"));
    EXPECT_EQ(Rect().AnchoredPosition(), (engine::Vec2 { -400, 0 })) << "the first values at once";
    EXPECT_FLOAT_EQ(Alpha(), 0);

    // "Open": the slide over 0..1 s (linear), the fade over 0.5..1 s.
    struct Step {
        float seconds;
        float x;
        float alpha;
    };
    // The steps add up: after 0.75 s the slide stands at -400 + 400 * 0.75 = -100, and the fade,
    // begun at 0.5 s, at 0.25 / 0.5 = 0.5.
    for (Step const s : { Step { 0.25f, -300, 0 }, Step { 0.25f, -200, 0 }, Step { 0.25f, -100, 0.5f } }) {
        animation->Advance(s.seconds);
        EXPECT_NEAR(Rect().AnchoredPosition().x, s.x, 0.01f);
        EXPECT_NEAR(Alpha(), s.alpha, 0.01f);
    }
    EXPECT_TRUE(ends.empty());
    // Brings the clip to 1.05 s, past its length of 1 s, so the values must stop at the last key.
    animation->Advance(0.3f);
    EXPECT_EQ(Rect().AnchoredPosition(), (engine::Vec2 { 0, 0 })) << "the end values, not past them";
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(ends, (std::vector<std::string> { "Open" }));
    animation->Advance(1);
    EXPECT_EQ(ends.size(), 1u) << "an ended clip stays ended";
}

TEST_F(AnimationTest, ALoopingClipEndsEachPassAndPlayingAnotherStopsIt)
{
    ASSERT_TRUE(animation->Play("Pulse"));
    // 0.5 s a pass: on frames of 1/60 s, 70 frames cross two ends.
    t.Step(70);
    EXPECT_EQ(ends, (std::vector<std::string> { "Pulse", "Pulse" }));
    EXPECT_TRUE(animation->IsPlaying("Pulse"));
    // 70 frames are about 1.167 s: two full passes and 0.167 s of the third, since Time counts
    // within the pass.
    EXPECT_LT(animation->GetState("Pulse")->Time(), 0.5f);

    EXPECT_FALSE(animation->Play("Missing"));
    EXPECT_TRUE(animation->IsPlaying("Pulse")) << "an unknown name changes nothing";
    ASSERT_TRUE(animation->Play("Open"));
    EXPECT_FALSE(animation->IsPlaying("Pulse"));
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, StatesAreFoundByPlaceAndName)
{
    ASSERT_EQ(animation->StateCount(), 2u);
    EXPECT_EQ(animation->GetState(std::size_t { 0 })->Name(), "Open");
    EXPECT_EQ(animation->GetState(std::size_t { 1 })->Name(), "Pulse");
    EXPECT_EQ(animation->GetState(std::size_t { 2 }), nullptr);
    EXPECT_EQ(animation->GetState("pulse"), nullptr) << "names are exact";
    EXPECT_FLOAT_EQ(animation->GetState("Open")->Length(), 1);
    EXPECT_FLOAT_EQ(animation->GetState("Pulse")->Length(), 0.5f);
}

TEST_F(AnimationTest, AnEndBindingMayPlayTheNextClip)
{
    // Without the flag, a later end of "Open" would start "Pulse" over again.
    bool chained = false;
    animation->OnClipEnd.Add([&](std::string const& name) {
        if (name == "Open" && !chained) {
            chained = true;
            animation->Play("Pulse");
        }
    });
    animation->Play("Open");
    animation->Advance(2);
    EXPECT_TRUE(chained);
    EXPECT_TRUE(animation->IsPlaying("Pulse"));
    // Advance(2) overshoots the end of "Open" by a second; the clip started from the binding
    // begins at 0 and does not receive that remainder.
    EXPECT_FLOAT_EQ(animation->GetState("Pulse")->Time(), 0);
}

}
