/*
 * Sends pointer, wheel and typed input to a gallery prefab and checks how its widgets answer. The
 * fixture gives each test its own runtime and gallery; a test sends input to the platform, then
 * steps frames so that the event system can act on it before the components are read. Points and
 * starting values, such as the slider's 3, belong to the prefab's layout on a 1080-high screen, so
 * moving a widget there means changing the numbers here.
 */
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::TestRuntime;

// Drives the gallery with the headless pointer. Positions are given from the top-left, as the gallery is
// laid out, and turned into screen positions (bottom-left origin).
class UIPointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gallery = t.Runtime().GetResources().Instantiate("Prefabs/Gallery/Gallery");
        ASSERT_NE(gallery, nullptr);
        t.Step(2);
    }

    // A point 505 from the top becomes 575 from the bottom; x stays as it is.
    static engine::Vec2 Screen(float x, float y) { return { x, 1080 - y }; }

    // Looks a widget up by its path below the gallery's root. The checks are EXPECTs because
    // gtest's ASSERT macros only work in functions that return void; a failure prints the path.
    template<typename T>
    T& Get(std::string const& path)
    {
        engine::Transform* found = gallery->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        T* component = found->GetSceneObject().GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    // Press and release go into separate frames, so the pointer is seen down before it is seen up.
    void Tap(float x, float y)
    {
        t.Platform().PointerDown(Screen(x, y));
        t.Step();
        t.Platform().PointerUp(Screen(x, y));
        t.Step();
    }

    // Presses, moves in steps of a frame each, and releases at the end.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps, bool release = true)
    {
        t.Platform().PointerDown(Screen(from.x, from.y));
        t.Step();
        for (int i = 1; i <= steps; ++i) {
            // Counting starts at 1 because the press already covers the start. The last step has i
            // == steps, so the pointer stands exactly on the end point before the release.
            engine::Vec2 const p = engine::Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
            t.Platform().PointerMove(Screen(p.x, p.y));
            t.Step();
        }
        // Without the release the pointer stays down, so a test can look at the state in mid-drag
        // and then send the PointerUp itself.
        if (release) {
            t.Platform().PointerUp(Screen(to.x, to.y));
            t.Step();
        }
    }

    TestRuntime t;
    engine::SceneObject* gallery { nullptr };
};

// The 7 reaches the slider through a binding held in the prefab, since nothing here connects the
// two. The listener added in code has to run as well, once for the one click.
TEST_F(UIPointer, ButtonClickRunsItsTemplateBindingWithTheArgument)
{
    auto& slider = Get<engine::Slider>("Slider");
    int clicks = 0;
    Get<engine::Button>("Button").OnClick().AddListener([&] { ++clicks; });
    Tap(190, 505);
    EXPECT_EQ(slider.Value(), 7);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPointer, ReleaseOutsideTheButtonDoesNotClick)
{
    int clicks = 0;
    Get<engine::Button>("Button").OnClick().AddListener([&] { ++clicks; });
    t.Platform().PointerDown(Screen(190, 505));
    t.Step();
    t.Platform().PointerUp(Screen(900, 1050));
    t.Step();
    EXPECT_EQ(clicks, 0);
}

// The click count is never reset: the two blocked taps must leave it at 0, and the last tap, with
// both switches on again, brings it to 1.
TEST_F(UIPointer, CanvasGroupsSwitchButtonsOffAndLetPressesThrough)
{
    int clicks = 0;
    auto& button = Get<engine::Button>("Button");
    button.OnClick().AddListener([&] { ++clicks; });
    auto& group = button.GetSceneObject().AddComponent<engine::CanvasGroup>();

    group.SetInteractable(false);
    Tap(190, 505);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.State(), engine::Selectable::kSTATE::Disabled);

    group.SetInteractable(true);
    // Interactable is back on by now, so only the raycast switch can stop the next tap.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(engine::EventSystem::Current()->RaycastObject(Screen(190, 505)), nullptr);
    Tap(190, 505);
    EXPECT_EQ(clicks, 0);

    group.SetBlocksRaycasts(true);
    Tap(190, 505);
    EXPECT_EQ(clicks, 1);
}

// Tints are compared for exact equality, so each change gets 20 frames to settle before it is
// read.
TEST_F(UIPointer, HoverAndPressTintTheTargetGraphic)
{
    auto& button = Get<engine::Button>("Button");
    auto const colors = button.Colors();
    t.Platform().PointerMove(Screen(190, 505));
    t.Step(20);
    EXPECT_EQ(button.State(), engine::Selectable::kSTATE::Highlighted);
    EXPECT_EQ(button.TargetGraphic()->Tint(), colors.highlightedColor);
    t.Platform().PointerDown(Screen(190, 505));
    t.Step(20);
    EXPECT_EQ(button.TargetGraphic()->Tint(), colors.pressedColor);
    t.Platform().PointerUp(Screen(190, 505));
    t.Platform().PointerMove(Screen(900, 1050));
    t.Step(20);
    EXPECT_EQ(button.TargetGraphic()->Tint(), colors.normalColor);
}

// After the first move the pointer gets no more input, so each change of state has to come from
// testing the same point again, not from a move event.
TEST_F(UIPointer, AStillPointerFollowsWhatChangesUnderIt)
{
    auto& button = Get<engine::Button>("Button");
    auto& object = button.GetSceneObject();
    engine::Graphic& target = *button.TargetGraphic();
    engine::Vec2 const home = object.GetRectTransform()->AnchoredPosition();
    engine::Image* cover = nullptr;
    struct Case {
        char const* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    Case const cases[] = {
        { "the button moved away", [&] { object.GetRectTransform()->SetAnchoredPosition(home + engine::Vec2 { 0, 600 }); },
            [&] { object.GetRectTransform()->SetAnchoredPosition(home); } },
        { "its graphic no raycast target", [&] { target.SetRaycastTarget(false); }, [&] { target.SetRaycastTarget(true); } },
        { "its object switched off", [&] { object.SetActive(false); }, [&] { object.SetActive(true); } },
        { "its graphic switched off", [&] { target.SetEnabled(false); }, [&] { target.SetEnabled(true); } },
        { "a picture laid over it", [&] {
             // A sibling drawn after the button, on the same rectangle.
             auto const* rect = object.GetRectTransform();
             auto& over = t.Scene().CreateObject("Cover", object.GetTransform().Parent(), true);
             // Anchors, pivot, size and position are all copied. If one differed, the cover could
             // miss the point under the pointer and the button would stay highlighted.
             over.GetRectTransform()->SetAnchorMin(rect->AnchorMin());
             over.GetRectTransform()->SetAnchorMax(rect->AnchorMax());
             over.GetRectTransform()->SetPivot(rect->Pivot());
             over.GetRectTransform()->SetSizeDelta(rect->SizeDelta());
             over.GetRectTransform()->SetAnchoredPosition(rect->AnchoredPosition());
             cover = &over.AddComponent<engine::Image>();
         },
            [&] { t.Scene().Destroy(*cover); } },
    };
    t.Platform().PointerMove(Screen(190, 505));
    t.Step(20);
    ASSERT_EQ(button.State(), engine::Selectable::kSTATE::Highlighted);
    for (auto const& c : cases) {
        c.change();
        t.Step(3);
        EXPECT_EQ(button.State(), engine::Selectable::kSTATE::Normal) << c.what;
        c.undo();
        t.Step(3);
        EXPECT_EQ(button.State(), engine::Selectable::kSTATE::Highlighted) << "after undoing " << c.what;
    }
}

// Music starts on, so the tap on Sound has to change both toggles. Sound is tapped twice but
// reports one change: the refused tap must raise no event either.
TEST_F(UIPointer, ToggleGroupKeepsExactlyOneOn)
{
    auto& music = Get<engine::Toggle>("Music");
    auto& sound = Get<engine::Toggle>("Sound");
    std::vector<bool> soundChanges;
    sound.OnValueChanged().Add([&](bool on) { soundChanges.push_back(on); });
    ASSERT_TRUE(music.IsOn());

    Tap(670, 490);
    EXPECT_TRUE(sound.IsOn());
    EXPECT_FALSE(music.IsOn());
    EXPECT_FALSE(music.CheckGraphic()->Enabled());
    // The last one on cannot be switched off by a click.
    Tap(670, 490);
    EXPECT_TRUE(sound.IsOn());
    EXPECT_EQ(soundChanges, std::vector<bool>({ true }));
}

// The range of 0 to 10 lies on 360 pixels, so a unit is 36 pixels. The tap at 0.52 of the track
// means 5.2 and must round to 5. The drags end at x 1600 and 100, beyond both ends, and must stop
// at 10 and 0.
TEST_F(UIPointer, SliderFollowsPressAndDragWithinItsRange)
{
    auto& slider = Get<engine::Slider>("Slider");
    std::vector<float> values;
    slider.OnValueChanged().Add([&](float v) { values.push_back(v); });
    ASSERT_EQ(slider.Value(), 3);

    // The track runs from x 940 to 1300; whole numbers only.
    Tap(940 + 0.52f * 360, 495);
    EXPECT_EQ(slider.Value(), 5);
    Drag({ 940 + 0.5f * 360, 495 }, { 1600, 495 }, 6);
    EXPECT_EQ(slider.Value(), 10);
    Drag({ 1300, 495 }, { 100, 520 }, 6);
    EXPECT_EQ(slider.Value(), 0);
    EXPECT_EQ(values.front(), 5);
    EXPECT_EQ(values.back(), 0);
    for (float v : values)
        EXPECT_EQ(v, std::round(v));
}

// ContentY is 0 at the top of the list and grows as the content moves up, to 690 at the bottom
// (1090 of content less 400 of view). The normalised position runs the other way, from 1 at the
// top to 0.
class UIScrollView : public UIPointer {
protected:
    engine::ScrollRect& Scroll() { return Get<engine::ScrollRect>("ScrollView"); }
    float ContentY() { return Scroll().Content()->AnchoredPosition().y; }
};

TEST_F(UIScrollView, ContentIsLaidOutAndStartsAtTheTop)
{
    // 12 rows of 80 with 10 between and 10 around.
    EXPECT_FLOAT_EQ(Scroll().Content()->GetRect().height, 12 * 80 + 11 * 10 + 20);
    EXPECT_NEAR(Scroll().VerticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(UIScrollView, DragMovesTheContentWithTheFingerAndInertiaCarriesOn)
{
    int changes = 0;
    Scroll().OnValueChanged().Add([&](engine::Vec2) { ++changes; });
    Drag({ 240, 900 }, { 240, 700 }, 10);
    float const released = ContentY();
    // The first 10 pixels are the drag threshold; the rest moved the content.
    EXPECT_NEAR(released, 190, 12);
    EXPECT_GT(Scroll().Velocity().y, 100);
    t.Step(30);
    EXPECT_GT(ContentY(), released + 20);
    t.Step(300);
    EXPECT_EQ(Scroll().Velocity().y, 0);
    EXPECT_GT(changes, 5);
}

TEST_F(UIScrollView, ContentPulledPastTheTopSpringsBack)
{
    // Held down at the end, because a release would let the content spring back before the pull
    // could be measured.
    Drag({ 240, 700 }, { 240, 950 }, 10, false);
    float const pulled = ContentY();
    EXPECT_LT(pulled, -20);
    // Elastic: the pull gives less than the finger's 240 pixels.
    EXPECT_GT(pulled, -230);
    t.Platform().PointerUp(Screen(240, 950));
    t.Step(120);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(UIScrollView, WheelScrollsAndClampsAtTheEnds)
{
    // The pointer has to be over the list for the wheel to reach it. Two notches give 120, so 60
    // each; five the other way would be 300, more than the 120 there is, and the content must stop
    // at 0.
    t.Platform().PointerMove(Screen(240, 800));
    t.Platform().Scroll(-2);
    t.Step();
    EXPECT_NEAR(ContentY(), 120, 0.5f);
    t.Platform().Scroll(5);
    t.Step();
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(UIScrollView, SettingTheNormalisedPositionMovesTheContent)
{
    Scroll().SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ContentY(), 1090 - 400, 0.5f);
    Scroll().SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Scroll().VerticalNormalizedPosition(), 0.5f, 1e-3);
}

TEST_F(UIScrollView, DraggingOverAButtonInTheListNeverClicksIt)
{
    auto& row = gallery->GetTransform().Find("ScrollView/Viewport/Content/Item0")->GetSceneObject();
    auto& button = row.AddComponent<engine::Button>();
    int clicks = 0;
    button.OnClick().AddListener([&] { ++clicks; });
    Drag({ 200, 660 }, { 200, 610 }, 5);
    EXPECT_EQ(clicks, 0);
    // Takes back the drag's scroll so that Item0 lies under (200, 660) again. The hit and the tap
    // that follow show that the row can be clicked there, so the 0 above is due to the drag and
    // not to a missed press.
    Scroll().SetVerticalNormalizedPosition(1);
    t.Step();
    auto* hit = engine::EventSystem::Current()->RaycastObject(Screen(200, 660));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "Item0");
    Tap(200, 660);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPointer, MaskedPartsCannotBeHit)
{
    auto* events = engine::EventSystem::Current();
    // Shows that the ray can hit something here at all; otherwise the null at x 600 would prove
    // nothing.
    EXPECT_EQ(events->RaycastObject(Screen(300, 300))->Name(), "Leak");
    EXPECT_EQ(events->RaycastObject(Screen(600, 300)), nullptr);
}

TEST_F(UIPointer, InputFieldTakesTypedTextUntilEnter)
{
    auto& input = Get<engine::InputField>("Input");
    std::vector<std::string> ended;
    input.OnEndEdit().Add([&](std::string const& text) { ended.push_back(text); });
    auto& placeholder = Get<engine::Label>("Input/Placeholder");
    EXPECT_TRUE(placeholder.Enabled());

    // Typing before focus goes nowhere.
    t.Platform().Type("zz");
    t.Step();
    Tap(1100, 860);
    ASSERT_TRUE(input.IsFocused());
    t.Platform().Type("안녕 abc");
    t.Step();
    // Each \b takes one character off the end: first c, then b.
    t.Platform().Type("\b\b");
    t.Step();
    EXPECT_EQ(input.Text(), "안녕 a");
    EXPECT_EQ(Get<engine::Label>("Input/Text").Text(), "안녕 a");
    EXPECT_FALSE(placeholder.Enabled());
    t.Platform().Type("<b>\n");
    t.Step();
    EXPECT_FALSE(input.IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>({ "안녕 a<b>" }));
    // Typed tags are shown as typed.
    EXPECT_FALSE(Get<engine::Label>("Input/Text").RichText());
}

TEST_F(UIPointer, InputFieldKeepsToItsCharacterLimitAndEndsOnAPressElsewhere)
{
    auto& input = Get<engine::InputField>("Input");
    Tap(1100, 860);
    // 22 syllables are typed and 20 are kept. Each takes three bytes in UTF-8, so the limit has to
    // count characters, not bytes.
    t.Platform().Type("가나다라마바사아자차카타파하가나다라마바사아");
    t.Step();
    EXPECT_EQ(input.Text(), "가나다라마바사아자차카타파하가나다라마바");
    Tap(1800, 1000);
    EXPECT_FALSE(input.IsFocused());
}

TEST_F(UIPointer, DropdownOpensChoosesAndClosesOnAPressOutside)
{
    auto& dropdown = Get<engine::Dropdown>("Dropdown");
    std::vector<int> values;
    dropdown.OnValueChanged().Add([&](int v) { values.push_back(v); });
    EXPECT_EQ(Get<engine::Label>("Dropdown/Caption").Text(), "Korean");

    Tap(1680, 500);
    ASSERT_TRUE(dropdown.IsExpanded());
    // The list hangs below the box, 60 per item: the third item is at 540 + 150.
    Tap(1680, 540 + 150);
    EXPECT_FALSE(dropdown.IsExpanded());
    // The items cover 540 to 600, 600 to 660 and 660 to 720, so the tap at 690 hits the middle of
    // the third, whose index is 2.
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(Get<engine::Label>("Dropdown/Caption").Text(), "Japanese");

    Tap(1680, 500);
    ASSERT_TRUE(dropdown.IsExpanded());
    // The list draws over the button below it, and a press outside only closes it.
    int clicks = 0;
    // A tap at (190, 505) clicks this button when no list is open, so a count of 0 shows that the
    // open list took the press. Closing without a choice must not report a value either.
    Get<engine::Button>("Button").OnClick().AddListener([&] { ++clicks; });
    Tap(190, 505);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(values, std::vector<int>({ 2 }));
}

}
