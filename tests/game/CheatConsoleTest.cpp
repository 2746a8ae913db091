/*
 * Checks the developer cheat console from three sides: the geometry that picks the edge a dropped
 * button goes to, a plain boot in which the console stays off, and a console instantiated over
 * developer settings. That last group shares a fixture whose Make must run before its accessors,
 * since they go through the console's and the settings' singletons. Taps and drags enter as
 * pointer events on the harness's platform and take effect as frames are stepped. The tests then
 * read back the panel, the button's anchored position or the developer flags.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "game/constants/DeveloperMode.h"
#include "tools/cheatconsole/CheatConsole.h"
#include "tools/cheatconsole/CheatFlyingButton.h"

#include "engine/assets/Resources.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using CheatConsole::CheatFlyingButton;
using Console = CheatConsole::CheatConsole;
using engine::Vec2;

// Positions count from the canvas centre, so a half size of 60 on 1920x1080 keeps targets within
// 900 sideways and 480 up or down. (-950, 500) is 10 from the left and 40 from the top, so the
// left edge wins and 500 is clamped to 480. Ties are pinned as well: (-860, -440) is 100 from both
// left and bottom and goes to the bottom.
TEST(CheatFlyingButtonSnap, GoesToTheNearestEdgeAndKeepsClearOfTheCorners)
{
    struct Case {
        char const* what;
        Vec2 canvas;
        Vec2 dropped;
        Vec2 target;
    };
    Vec2 const half { 60, 60 };
    for (Case const& c : std::vector<Case> {
             { "nearest the left edge: same height", { 1920, 1080 }, { -900, 100 }, { -900, 100 } },
             { "left edge near the top: kept half a button below it", { 1920, 1080 }, { -950, 500 }, { -900, 480 } },
             { "nearest the right edge", { 1920, 1080 }, { 870, -20 }, { 900, -20 } },
             { "nearest the bottom edge", { 1920, 1080 }, { 300, -500 }, { 300, -480 } },
             { "as far from the left as from the bottom: the bottom", { 1920, 1080 }, { -860, -440 }, { -860, -480 } },
             { "the centre of a wide canvas: the top", { 1920, 1080 }, { 0, 0 }, { 0, 480 } },
             { "the centre of a tall canvas: the right", { 1080, 1920 }, { 0, 0 }, { 480, 0 } },
             { "past the bottom corner: clamped along the edge", { 1920, 1080 }, { -1000, -600 }, { -900, -480 } },
         }) {
        Vec2 const target = CheatFlyingButton::SnapTarget(c.dropped, c.canvas, half);
        EXPECT_FLOAT_EQ(target.x, c.target.x) << c.what;
        EXPECT_FLOAT_EQ(target.y, c.target.y) << c.what;
    }
}

TEST(CheatConsoleBuild, TheShippedSettingsKeepTheSceneConsoleDown)
{
    GameHarness game;
    game.Step(2);
    // The object exists but is inactive, and the singleton is still unset after two frames, so a
    // caller of Instance() gets null here.
    engine::SceneObject* console = game.Find("CheatConsole");
    ASSERT_NE(console, nullptr) << "the scene carries the console";
    EXPECT_FALSE(console->ActiveSelf());
    EXPECT_EQ(Console::Instance(), nullptr);
}

// A developer build with the console made the way the scene makes it; the screen is 1920x1080, so design
// units are pixels and the canvas centre is (960, 540).
class CheatConsoleGame : public ::testing::Test {
protected:
    GameHarness game;

    void SetUp() override { game.Step(2); }

    // Loads the developer settings, sets these flags on them, then makes the console.
    void Make(char const* settings = "Fixtures/Developer/DeveloperBuild", std::vector<DeveloperModeFlags> const& flags = {})
    {
        // The order matters: the switches take their starting state from the flags, so the
        // settings are loaded and the flags added before the prefab is instantiated. The closing
        // step gives the new objects a frame before a test looks at them.
        DeveloperMode::LoadInstanceFrom(settings);
        for (DeveloperModeFlags flag : flags)
            Developer().AddDevelopMode(flag);
        m_Root = game.Runtime().GetResources().Instantiate("Prefabs/Cheat/CheatConsole");
        ASSERT_NE(m_Root, nullptr);
        ASSERT_NE(Console::Instance(), nullptr);
        game.Step();
    }

    // These accessors dereference the singletons without a check, so a test may use them only
    // after Make.
    static DeveloperMode& Developer() { return *DeveloperMode::Instance(); }
    static Console& TheConsole() { return *Console::Instance(); }
    static CheatFlyingButton& Button() { return *TheConsole().ObjectOfFlyingButton()->GetComponent<CheatFlyingButton>(); }
    static Vec2 ButtonAt() { return TheConsole().ObjectOfFlyingButton()->GetRectTransform()->AnchoredPosition(); }
    // Holds for the 1920x1080 screen only: an anchored (-900, 160) becomes the pointer position
    // (60, 700).
    static Vec2 OnScreen(Vec2 anchored) { return anchored + Vec2 { 960, 540 }; }
    static bool PanelOpen() { return TheConsole().ObjectOfPopup()->ActiveSelf(); }

    void Tap(Vec2 position)
    {
        // Press and release fall in separate frames, so the game sees the pointer held down in
        // between.
        game.Platform().PointerDown(position);
        game.Step();
        game.Platform().PointerUp(position);
        game.Step();
    }

    // Presses at one place, moves in steps to another, and lets go there.
    void Drag(Vec2 from, Vec2 to)
    {
        game.Platform().PointerDown(from);
        game.Step();
        // One sixth of the way per frame, so the button sees a path and not a jump; the last move
        // has a factor of 1 and lands on the end point.
        for (int step = 1; step <= 6; ++step) {
            game.Platform().PointerMove(Vec2::Lerp(from, to, step / 6.f));
            game.Step();
        }
        game.Platform().PointerUp(to);
        game.Step();
    }

    engine::SceneObject* m_Root { nullptr };
};

TEST_F(CheatConsoleGame, ATapOpensThePanelWithTheVersionsAndTheCloseControlShutsIt)
{
    Make();
    EXPECT_FALSE(PanelOpen());
    Tap(OnScreen(ButtonAt()));
    ASSERT_TRUE(PanelOpen());
    EXPECT_TRUE(TheConsole().ObjectOfClose()->ActiveSelf());
    EXPECT_FALSE(TheConsole().ObjectOfFlyingButton()->ActiveSelf());
    EXPECT_EQ(TheConsole().Info()->Text(), "Version : " + engine::DeviceInfo::Current().appVersion + "\nApp Version : 14\nBV : \n")
        << "no server configuration yet";
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        testing_support::SaveScreenshot(game, std::filesystem::path(folder) / "cheat-console.png");

    TheConsole().OnTouchDismiss();
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(TheConsole().ObjectOfClose()->ActiveSelf());
    EXPECT_TRUE(TheConsole().ObjectOfFlyingButton()->ActiveSelf());
}

TEST_F(CheatConsoleGame, ADropSlidesToTheNearestEdgeInAQuarterSecondAndDoesNotOpenThePanel)
{
    Make();
    Vec2 const start = ButtonAt();
    EXPECT_FLOAT_EQ(start.x, 900) << "the template's place is already on the right edge";
    // (100, 700) on the screen is (-860, 160) from the centre: 100 from the left edge and 380 from
    // the top, so the button must slide to x -900 and keep its height.
    Drag(OnScreen(start), { 100, 700 });
    EXPECT_FALSE(PanelOpen()) << "a drag is no tap";
    EXPECT_FALSE(Button().IsPopupBeingDragged());
    ASSERT_TRUE(Button().IsMoving());
    // At 60 frames a second the quarter second takes 15 frames; the sixteenth is to spare.
    game.Step(16);
    EXPECT_FALSE(Button().IsMoving());
    EXPECT_FLOAT_EQ(ButtonAt().x, -900) << "on the left edge";
    EXPECT_FLOAT_EQ(ButtonAt().y, 160) << "at the height it was dropped";
    EXPECT_FLOAT_EQ(Button().NormalizedPosition().x, -900.f / 1920.f);

    Tap(OnScreen(ButtonAt()));
    EXPECT_TRUE(PanelOpen()) << "from its new place a tap still opens the panel";
}

TEST_F(CheatConsoleGame, ANewScreenSizePutsTheButtonBackOnItsEdgeAtOnce)
{
    Make();
    Drag(OnScreen(ButtonAt()), { 100, 700 });
    game.Step(16);
    // The slide from the drop has already ended, so a button still moving after this could only
    // have been set off by the resize.
    game.Platform().SetScreenSize({ 1080, 1920 });
    game.Step(2);
    EXPECT_FALSE(Button().IsMoving()) << "no slide after a rotation";
    // The canvas keeps its height of 1080 design units and is 607.5 wide now.
    EXPECT_FLOAT_EQ(ButtonAt().x, -607.5f / 2 + 60);
    // The design height is still 1080, so the same fraction gives 160 again. Sideways the left
    // edge is now 303.75 from the centre, which puts the button at -243.75.
    EXPECT_FLOAT_EQ(ButtonAt().y, 160) << "the same fraction of the height";
}

TEST_F(CheatConsoleGame, TheSwitchesStartFromTheFlagsAndEachChangesItsOwn)
{
    using F = DeveloperModeFlags;
    Make("Fixtures/Developer/DeveloperBuild", { F::ShowStoryDebug, F::ShowAllMap });
    EXPECT_TRUE(TheConsole().ToggleOf(F::ShowStoryDebug)->IsOn());
    EXPECT_FALSE(TheConsole().ToggleOf(F::ShowStoryOption)->IsOn());
    EXPECT_FALSE(TheConsole().ToggleOf(F::ShowDebugConsole)->IsOn());
    EXPECT_FALSE(TheConsole().ToggleOf(F::ShowAllMap)->IsOn()) << "the whole-map flag never reads as set";
    // 32 for the story debug flag plus 2 for the whole-map flag. The whole-map bit is therefore
    // stored although its switch reads off, and making the console wrote nothing back.
    EXPECT_EQ(Developer().Flags(), static_cast<F>(34)) << "setting the switches from the flags changed none";

    struct Case {
        F flag;
        std::int16_t bit;
    };
    for (Case const& c : std::vector<Case> { { F::ShowStoryOption, 4 }, { F::ShowStoryDebug, 32 }, { F::ShowDebugConsole, 1 }, { F::ShowAllMap, 2 } }) {
        engine::Toggle& toggle = *TheConsole().ToggleOf(c.flag);
        toggle.SetIsOn(true);
        EXPECT_NE(static_cast<std::int16_t>(Developer().Flags()) & c.bit, 0) << c.bit;
        toggle.SetIsOn(false);
        EXPECT_EQ(static_cast<std::int16_t>(Developer().Flags()) & c.bit, 0) << c.bit;
    }
}

TEST_F(CheatConsoleGame, TheDebugConsoleSwitchMakesTheConsoleAndAnySwitchOffRemovesIt)
{
    using F = DeveloperModeFlags;
    Make("Fixtures/Developer/DeveloperConsole");
    Developer().RemoveDevelopMode(F::ShowDebugConsole);
    engine::Toggle& consoleSwitch = *TheConsole().ToggleOf(F::ShowDebugConsole);
    // Switched off without a notification, so that turning it on below is a real change that
    // reaches the handler while nothing has run yet.
    consoleSwitch.SetIsOnWithoutNotify(false);
    ASSERT_EQ(Developer().DebugConsole(), nullptr);

    consoleSwitch.SetIsOn(true);
    EXPECT_NE(Developer().DebugConsole(), nullptr);
    TheConsole().ToggleOf(F::ShowStoryOption)->SetIsOn(true);
    // The debug console's own switch is still on at this point; turning an unrelated one off is
    // enough to take the console down.
    TheConsole().ToggleOf(F::ShowStoryOption)->SetIsOn(false);
    EXPECT_EQ(Developer().DebugConsole(), nullptr);
}

}
