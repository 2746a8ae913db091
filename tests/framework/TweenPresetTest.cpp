/*
 * Checks that tween presets read from records build the right tweens, and that a panel template
 * plays, reverses and drops its animations properly. The first fixture puts a canvas group and an
 * image on one object, so a test can tell which component a preset acts on. The second
 * instantiates a panel whose sequence and animation array work on the same canvas group. Neither
 * waits for real time: tests advance the tween manager by hand or complete a tween at once, then
 * read the component.
 */
#include "tests/support/TestRuntime.h"

#include "framework/tween/FrameworkTweenComponents.h"
#include "framework/tween/TweenAnimSeq.h"
#include "framework/tween/TweenAnimationArray.h"
#include "framework/tween/TweenPreset.h"

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::TestRuntime;
using Varnock::TweenPreset;

// Advances tweens without stepping the runtime. With the default quarter second, two steps finish
// a tween of half a second.
void Step(float seconds = 0.25f, int times = 1)
{
    for (int i = 0; i < times; ++i)
        engine::TweenManager::Current().Update(seconds, seconds);
}

class TweenPresetTest : public testing::Test {
protected:
    TweenPresetTest()
        : object(t.Scene().CreateObject("Widget", nullptr, true))
        , rect(*object.GetRectTransform())
        , group(object.AddComponent<engine::CanvasGroup>())
        , image(object.AddComponent<engine::Image>())
    {
    }

    TestRuntime t;
    // Declaration order matters here, since members are initialized in it: the object needs the
    // runtime's scene, and the three references after it are taken from the object.
    engine::SceneObject& object;
    engine::RectTransform& rect;
    engine::CanvasGroup& group;
    engine::Image& image;
};

// These overloads write a value in the form the preset's reader accepts: a bare number, or an
// array with one entry for each component.
engine::Json ValueRecord(float value) { return value; }
engine::Json ValueRecord(engine::Color const& value) { return { value.r, value.g, value.b, value.a }; }
engine::Json ValueRecord(Vec2 const& value) { return { value.x, value.y }; }
engine::Json ValueRecord(Vec3 const& value) { return { value.x, value.y, value.z }; }

// A linear one-second preset on the target, with its values read from a template record as a screen's are.
template<typename Value>
TweenPreset<engine::Component, Value> Preset(engine::Component& target, Value begin, Value end)
{
    TweenPreset<engine::Component, Value> preset;
    engine::TemplateContext context("test");
    engine::Json const record = { { "m_TweenDuration", 1 }, { "m_TweenValueBegin", ValueRecord(begin) }, { "m_TweenValueEnd", ValueRecord(end) },
        { "m_TweenEase", "Linear" } };
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments. A failed read is reported with the record, but the preset is still
    // returned.
    EXPECT_TRUE((engine::FieldCodec<TweenPreset<engine::Component, Value>>::Read(record, preset, context))) << record.dump();
    // The record carries no target, so it has to be set after reading; without one the builders
    // return null.
    preset.SetTarget(target);
    return preset;
}

TEST_F(TweenPresetTest, ValueReadersFollowTheValueKind)
{
    // A number answers only the alpha reader. The others give zeros instead of failing, and a
    // builder that uses them moves its target to zero.
    auto number = Preset<float>(rect, 0.25f, 0.75f);
    EXPECT_FLOAT_EQ(number.GetAlpha(false), 0.25f);
    EXPECT_FLOAT_EQ(number.GetAlpha(true), 0.75f);
    EXPECT_EQ(number.GetPosition(true), (Vec2 {}));
    EXPECT_EQ(number.GetScale(true), (Vec3 {}));
    EXPECT_EQ(number.GetSizeDelta(true), (Vec2 {}));

    auto colour = Preset<engine::Color>(rect, engine::Color::White(), engine::Color::Black());
    // A colour preset does not offer an alpha of its own through this reader, which agrees with
    // the fade to 0 tested next.
    EXPECT_FLOAT_EQ(colour.GetAlpha(true), 0);
    EXPECT_EQ(colour.GetPosition(true), (Vec2 {}));
    EXPECT_EQ(colour.GetScale(false), (Vec3 {}));

    auto two = Preset<Vec2>(rect, { 1, 2 }, { 3, 4 });
    EXPECT_FLOAT_EQ(two.GetAlpha(true), 0);
    EXPECT_EQ(two.GetPosition(false), (Vec2 { 1, 2 }));
    // A vector of two gains a depth of 0 when read as a scale, and a vector of three loses its
    // depth when read as a position. As a size, a vector of three gives zero.
    EXPECT_EQ(two.GetScale(true), (Vec3 { 3, 4, 0 }));
    EXPECT_EQ(two.GetSizeDelta(true), (Vec2 { 3, 4 }));

    auto three = Preset<Vec3>(rect, { 1, 2, 3 }, { 4, 5, 6 });
    EXPECT_EQ(three.GetPosition(true), (Vec2 { 4, 5 }));
    EXPECT_EQ(three.GetScale(true), (Vec3 { 4, 5, 6 }));
    EXPECT_EQ(three.GetSizeDelta(true), (Vec2 {}));
    EXPECT_EQ(three.GetValue(false), (Vec3 { 1, 2, 3 }));
}

TEST_F(TweenPresetTest, FadeOfAColourPresetGoesToZeroWhicheverEnd)
{
    for (bool isEnd : { false, true }) {
        // Each round has to start from 1. The first one leaves the group at 0, and the second
        // would then pass even if its tween did nothing.
        group.SetAlpha(1);
        auto preset = Preset<engine::Color>(group, engine::Color::White(), engine::Color::White());
        auto tween = preset.DOFade(isEnd);
        ASSERT_TRUE(tween);
        tween->Complete();
        EXPECT_FLOAT_EQ(group.Alpha(), 0) << isEnd;
    }
}

TEST_F(TweenPresetTest, FadePicksTheGroupExactlyElseTheGraphic)
{
    auto onGroup = Preset<float>(group, 1.f, 0.5f);
    onGroup.DOFade(true)->Complete();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    // The image sits on the same object and must not fade along with the group.
    EXPECT_FLOAT_EQ(image.Alpha(), 1);

    auto onImage = Preset<float>(image, 1.f, 0.25f);
    onImage.DOFade(true)->Complete();
    EXPECT_FLOAT_EQ(image.Alpha(), 0.25f);

    auto onRect = Preset<float>(rect, 1.f, 0.f);
    // The target component itself decides. The object also has a group and an image, but they are
    // not searched for when the target is the rect transform.
    EXPECT_EQ(onRect.DOFade(true), nullptr);
    EXPECT_EQ(onRect.DOFillAmount(0.5f), nullptr);
    EXPECT_EQ(Preset<float>(group, 0.f, 1.f).DOAnchorPos(true), nullptr);
}

TEST_F(TweenPresetTest, BuildersUseTheDurationAndEase)
{
    // Starting from 0, a linear fill to 0.8 over one second stands at 0.4 after half a second.
    image.SetFillAmount(0);
    auto fill = Preset<float>(image, 0.f, 0.f);
    auto tween = fill.DOFillAmount(0.8f); // the argument, not a preset value
    Step(0.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.4f);
    EXPECT_EQ(tween->GetEase(), engine::Ease::Linear);
    EXPECT_FLOAT_EQ(tween->Duration(), 1);

    rect.SetAnchoredPosition({ 10, 10 });
    // A number preset reads as position zero, so the rect goes from (10, 10) to the origin and not
    // to 2.
    Preset<float>(rect, 1.f, 2.f).DOAnchorPos(true)->Complete();
    EXPECT_EQ(rect.AnchoredPosition(), (Vec2 { 0, 0 }));

    Preset<Vec2>(rect, { 0, 0 }, { 50, 60 }).DOSizeDelta(true)->Complete();
    EXPECT_EQ(rect.SizeDelta(), (Vec2 { 50, 60 }));
}

TEST_F(TweenPresetTest, PunchScaleOfATwoVectorLeavesDepthAlone)
{
    auto preset = Preset<Vec2>(rect, { 0, 0 }, { 0.2f, 0.2f });
    auto tween = preset.DOPunchScale(4, 1);
    ASSERT_TRUE(tween);
    float largest = 0;
    // Eight steps of 0.0625 cover the first half of the one-second punch. Small steps are needed
    // to catch the peak of the swing, which may not pass the 0.2 of the end value.
    for (int i = 0; i < 8; ++i) {
        Step(0.0625f);
        largest = std::max(largest, rect.LocalScale().x - 1);
        // A punch swings around the scale the object already has. The preset's depth counts as 0,
        // so z stays at 1 and is not flattened.
        EXPECT_FLOAT_EQ(rect.LocalScale().z, 1);
        EXPECT_FLOAT_EQ(rect.LocalScale().x, rect.LocalScale().y);
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.2f);
    tween->Complete();
    // However far it swings, a punch ends at the scale it started from.
    EXPECT_EQ(rect.LocalScale(), (Vec3 { 1, 1, 1 }));
}

TEST_F(TweenPresetTest, FreeFloatTweensOnlyForNumbers)
{
    // The two lambdas hold this local by reference, so every tween made from them is completed
    // before the test returns.
    float size = 10;
    auto get = [&] { return size; };
    auto set = [&](float const& v) { size = v; };
    auto number = Preset<float>(rect, 20.f, 40.f);
    // The flag picks the end of the preset: false goes to the begin value 20, and the call below
    // to the end value 40.
    number.ToFloat(get, set, false)->Complete();
    EXPECT_FLOAT_EQ(size, 20);
    number.ToFloatEnd(get, set)->Complete();
    EXPECT_FLOAT_EQ(size, 40);
    EXPECT_EQ(Preset<Vec2>(rect, {}, {}).ToFloatBegin(get, set), nullptr);
}

TEST_F(TweenPresetTest, ReadFromATemplateRecord)
{
    TweenPreset<engine::RectTransform, Vec2> preset;
    engine::TemplateContext context("test");
    auto json = engine::Json::parse(R"({ "m_TweenDuration": 0.4, "m_TweenValueBegin": [0, 0],
        "m_TweenValueEnd": [5, 6], "m_TweenEase": "OutBack" })");
    ASSERT_TRUE((engine::FieldCodec<TweenPreset<engine::RectTransform, Vec2>>::Read(json, preset, context)));
    EXPECT_FLOAT_EQ(preset.Duration(), 0.4f);
    EXPECT_EQ(preset.End(), (Vec2 { 5, 6 }));
    EXPECT_EQ(preset.Ease(), engine::Ease::OutBack);
    EXPECT_EQ(preset.DOAnchorPos(true), nullptr); // no target
}

// The panel comes from a template, so the durations and values used in these tests live in that
// resource and not here. Changing the template changes the expected halfway numbers.
class AnimatedPanelTest : public testing::Test {
protected:
    AnimatedPanelTest()
    {
        // Has to come before the template is instantiated, so that its framework components are
        // known by then.
        Varnock::RegisterFrameworkTweenComponents(t.Runtime().Registry());
        panel = t.Runtime().GetResources().Instantiate("Fixtures/TweenPanel");
        group = panel->GetComponent<engine::CanvasGroup>();
        // The child is used without a check, so the template must contain one called Box.
        box = panel->GetTransform().Find("Box")->GetSceneObject().GetRectTransform();
        seq = panel->GetComponent<Varnock::TweenAnimSeq>();
        array = panel->GetComponent<Varnock::TweenAnimationArray>();
    }

    TestRuntime t;
    engine::SceneObject* panel { nullptr };
    engine::CanvasGroup* group { nullptr };
    engine::RectTransform* box { nullptr };
    Varnock::TweenAnimSeq* seq { nullptr };
    Varnock::TweenAnimationArray* array { nullptr };
    std::vector<std::string> log;
};

TEST_F(AnimatedPanelTest, ShowPlaysTheEntriesAndAShowAgainCompletesTheFirstSilently)
{
    ASSERT_TRUE(panel && seq && array);
    // Nothing has been hidden yet, so there is nothing to rewind. After a hide the same call gives
    // a tween.
    EXPECT_EQ(seq->Rewind(), nullptr);
    seq->Show([&] { log.push_back("first"); });
    // Showing starts at the far end: alpha runs from 0 to 1 and the box from -100 to 0. A quarter
    // second is half of the way, giving 0.5 and -50.
    EXPECT_FLOAT_EQ(group->Alpha(), 0); // from the end values back to where they stand
    EXPECT_EQ(box->AnchoredPosition(), (Vec2 { 0, -100 }));
    Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_EQ(box->AnchoredPosition(), (Vec2 { 0, -50 }));
    // The running show is completed first without its callback, and the entries start over. They
    // take two more steps, after which only the second callback has been logged.
    seq->Show([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty());
    Step(0.25f, 2);
    EXPECT_EQ(log, (std::vector<std::string> { "second" }));
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
}

TEST_F(AnimatedPanelTest, HidePlaysBothReversedTogetherThenRewindsAndCallsBack)
{
    seq->Show();
    Step(0.25f, 2);
    // The callback writes down the alpha it sees, which reveals whether the rewind came before it:
    // 1 if so, 0 if the hidden state were still in place.
    seq->Hide([&] { log.push_back("hidden " + std::to_string(group->Alpha())); });
    Step();
    // Both values are halfway at the same moment, so the entries are played together and not one
    // after the other.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_EQ(box->AnchoredPosition(), (Vec2 { 0, -50 }));
    Step();
    // Rewound before the callback: the values stand where the hide began.
    EXPECT_EQ(log, (std::vector<std::string> { "hidden 1.000000" }));
    EXPECT_EQ(box->AnchoredPosition(), (Vec2 { 0, 0 }));
    EXPECT_TRUE(seq->Rewind());
}

TEST_F(AnimatedPanelTest, AnArrayJoinsEveryAnimationOfItsObject)
{
    ASSERT_EQ(array->Animations.size(), 1u);
    auto sequence = array->CreateAndPlay();
    sequence->OnComplete([&] { log.push_back("done"); });
    Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    // Jumps to the end values, skips the callback and lets go of the sequence, which is why the
    // array has none afterwards.
    array->DOCompleteWithOutCallback();
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(array->Sequence(), nullptr);
    array->DOComplete(true); // nothing kept: only forgets

    array->CreateAndPlay()->OnComplete([&] { log.push_back("killed complete"); });
    // With true, the kill completes the sequence first, and this time its callback does run.
    array->DOKill(true);
    EXPECT_EQ(log, (std::vector<std::string> { "killed complete" }));
}

TEST_F(AnimatedPanelTest, AnimationReusesItsLiveTween)
{
    auto* animation = panel->GetComponent<engine::TweenAnimation>();
    // A live tween is handed out again instead of a second one being made for the same component.
    // Killing it ends that, and the next call makes a new one.
    auto first = animation->CreateTween();
    EXPECT_EQ(animation->CreateTween(), first);
    first->Kill();
    EXPECT_NE(animation->CreateTween(), first);
}

}
