/*
 * Checks ScreenProbe, which finds widgets by slash-separated object paths and reads or operates
 * them, against the gallery prefab. The fixture instantiates the prefab in a fresh runtime before
 * each test and steps two frames, so starting values come from the template and no change carries
 * over to another test. Tests change objects directly, press or tap, and then read the outcome
 * through the same probe. The last test turns this round and expects the probe itself to raise a
 * test failure and still return a plain value.
 */
#include "tests/support/ScreenProbe.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::ScreenProbe;

// The widget gallery, read by the names its template gives.
class Probe : public ::testing::Test {
protected:
    void SetUp() override
    {
        gallery = t.Runtime().GetResources().Instantiate("Prefabs/Gallery/Gallery");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may dereference
        // gallery without checking.
        ASSERT_NE(gallery, nullptr);
        t.Step(2);
    }

    testing_support::TestRuntime t;
    // Points into the scene of t and is not deleted here; it is valid only as long as the runtime
    // above.
    engine::SceneObject* gallery { nullptr };
};

TEST_F(Probe, ReadsEachKindOfWidgetByItsPath)
{
    ScreenProbe const probe(*gallery);
    EXPECT_EQ(probe.Text("Button/Label"), "Press me");
    EXPECT_EQ(probe.Sprite("Button"), "Panel");
    EXPECT_EQ(probe.Sprite("Background"), "") << "an image without a sprite";
    EXPECT_TRUE(probe.IsOn("Music"));
    EXPECT_FALSE(probe.IsOn("Sound"));
    EXPECT_EQ(probe.Value("Slider"), 3);
    EXPECT_TRUE(probe.Shown("Dropdown"));
    EXPECT_FALSE(probe.Shown("Dropdown/List")) << "switched off in the template";
    EXPECT_EQ(probe.Object(""), gallery) << "the empty path is the root";
    EXPECT_TRUE(probe.Has("ScrollView/Viewport/Content/Item3/Label"));
    // A path has to name each level: Item3 sits under Content, and leaving that out must not find
    // it.
    EXPECT_FALSE(probe.Has("ScrollView/Viewport/Item3"));

    ScreenProbe const item = probe.At("ScrollView/Viewport/Content/Item3");
    // The object Item3 carries the text "Item 4", so the name and the text differ by one.
    EXPECT_EQ(item.Text("Label"), "Item 4") << "a probe rooted at a slot reads by the slot's names";
}

TEST_F(Probe, ShownFollowsTheObjectsAboveAsWellAsTheObjectItself)
{
    ScreenProbe const probe(*gallery);
    probe.Object("Button")->SetActive(false);
    EXPECT_FALSE(probe.Shown("Button/Label")) << "active itself, under a hidden parent";
    EXPECT_TRUE(probe.Object("Button/Label")->ActiveSelf());
}

TEST_F(Probe, AButtonsStateAndItsPressFollowWhatAPlayerCouldDo)
{
    ScreenProbe const probe(*gallery);
    auto const normal = probe.Widget("Button");
    EXPECT_TRUE(normal.interactable);
    EXPECT_EQ(normal.state, engine::Selectable::kSTATE::Normal);

    // The gallery's button sets the slider to 7.
    EXPECT_TRUE(probe.Press("Button"));
    EXPECT_EQ(probe.Value("Slider"), 7);

    // Back to 3, so that a press wrongly let through by the disabled button would show up as 7.
    probe.Get<engine::Slider>("Slider")->SetValue(3);
    probe.Get<engine::Button>("Button")->SetInteractable(false);
    EXPECT_FALSE(probe.Interactable("Button"));
    EXPECT_EQ(probe.Widget("Button").state, engine::Selectable::kSTATE::Disabled);
    EXPECT_FALSE(probe.Press("Button")) << "a disabled button refuses the press";
    EXPECT_EQ(probe.Value("Slider"), 3);

    // The button's own flag goes back on first, which leaves the canvas group as the only reason
    // for the refusal.
    probe.Get<engine::Button>("Button")->SetInteractable(true);
    probe.Object("Button")->AddComponent<engine::CanvasGroup>().SetInteractable(false);
    EXPECT_FALSE(probe.Interactable("Button")) << "a canvas group on the way switches it off";
    EXPECT_FALSE(probe.Press("Button"));
}

TEST_F(Probe, ATapGoesThroughThePointerToWhatIsDrawnThere)
{
    ScreenProbe const probe(*gallery);
    // Takes the runtime as well, because a tap goes through the pointer, where Press above speaks
    // to the button itself.
    probe.Tap("Button/Label", t);
    EXPECT_EQ(probe.Value("Slider"), 7) << "the label passes the tap on to its button";

    probe.Tap("Sound", t);
    EXPECT_FALSE(probe.IsOn("Sound")) << "the middle of the toggle is its label, which takes no taps";
    probe.Tap("Sound/Box", t);
    EXPECT_TRUE(probe.IsOn("Sound"));
    // Music was on in the template, so switching Sound on is what turned it off.
    EXPECT_FALSE(probe.IsOn("Music")) << "one toggle of the group at a time";
}

// Each failure names the path and what stands there instead.
TEST_F(Probe, AReadThatFindsNothingFailsNamingWhatIsMissingAndWhatIsThere)
{
    ScreenProbe const probe(*gallery);
    // A starting value that no read returns, so that the empty text below must come from the
    // failed call.
    std::string text = "unread";
    // The macro passes only if the statement raises exactly one non-fatal failure whose message
    // contains this text. The path is walked from the left and the message names the first part
    // that is missing, here "Buton" and not "Label".
    EXPECT_NONFATAL_FAILURE(text = probe.Text("Buton/Label"), "\"Buton/Label\" of \"Gallery\": no \"Buton\" under the root \"Gallery\"");
    EXPECT_EQ(text, "") << "a failed read gives a plain value";
    EXPECT_NONFATAL_FAILURE(probe.Shown("Toggles/Music/Box"), "no \"Music\" under \"Toggles\" (it has no children)");
    EXPECT_NONFATAL_FAILURE(probe.Sprite("Music/Box/Tick"), "no \"Tick\" under \"Music/Box\" (its children: \"Check\")");
    EXPECT_NONFATAL_FAILURE(probe.Text("Button"), "\"Button\" of \"Gallery\" has no engine.Label (its components: engine.Image, engine.Button)");
    EXPECT_NONFATAL_FAILURE(probe.IsOn("Slider"), "has no engine.Toggle");
    // Starts true, so false afterwards can only be the return value of the failed press.
    bool pressed = true;
    EXPECT_NONFATAL_FAILURE(pressed = probe.Press("Button/Label"), "has no engine.Button");
    EXPECT_FALSE(pressed);
    EXPECT_NONFATAL_FAILURE(probe.At("Nowhere"), "no \"Nowhere\"");
}

}
