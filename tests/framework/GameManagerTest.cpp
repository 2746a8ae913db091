/*
 * These tests drive GameManager through simulated frames: they press back, change focus, move the
 * clock or resize the screen on the fake platform, step the runtime and then read counters. Booted
 * brings the game through its start-up and leaves a single ScreenA open, whose escape counter
 * shows where the back key went. Voter stands in for a component that can veto that key. The
 * screen-size and list-disposal tests need no booted game and use a bare TestRuntime.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/TestScreens.h"

#include "framework/manager/GameManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using Varnock::GameManager;

struct Booted : GameHarness {
    // Registration comes before the first step, and the stack is emptied before ScreenA is
    // created, so that ScreenA is the one screen there to receive the back key. The pointer in
    // screen is not owned here.
    Booted()
    {
        RegisterTestScreens(Runtime().Registry());
        Step(2);
        // The start-up has opened the game's first screen; these tests want the stack to themselves.
        UIInstanceManager::Instance().DestroyAll(nullptr);
        Step();
        UIInstanceManager::Instance().Create<ScreenA>("Prefabs/Test/ScreenA");
        screen = UIInstanceManager::Instance().GetObject<ScreenA>();
    }
    ScreenA* screen { nullptr };
};

// Ask has the signature of an ignore handler: returning true means that the back key should not
// reach the screens. asked counts the calls, so a test can tell a refused key from a handler that
// was skipped.
struct Voter : engine::Component {
    bool answer { false };
    int asked { 0 };
    bool Ask()
    {
        ++asked;
        return answer;
    }
};

TEST(GameManager, BackKeyIsRoutedOncePerPressUnlessAnIgnoreHandlerObjects)
{
    // answers holds one entry per handler and routed is the number of escapes ScreenA should see.
    // One true is enough to block the key, and having no handlers lets it through.
    struct Case {
        std::vector<bool> answers;
        int routed;
    };
    for (Case const& c : { Case { {}, 1 }, Case { { false }, 1 }, Case { { false, true }, 0 } }) {
        // A new Booted for each case gives it a fresh screen, with its escape counter back at the
        // start.
        Booted b;
        std::vector<Voter*> voters;
        for (bool answer : c.answers) {
            auto& voter = b.Scene().CreateObject("Voter").AddComponent<Voter>();
            voter.answer = answer;
            GameManager::OnIgnoreEvent().Add(&voter, &Voter::Ask);
            voters.push_back(&voter);
        }
        b.PressBack();
        b.Step();
        b.Step(3); // no new press: a held key is not routed again
        EXPECT_EQ(b.screen->escapes, c.routed);
        for (Voter* voter : voters)
            EXPECT_EQ(voter->asked, 1) << "every handler is asked, also after one said true";
    }
}

TEST(GameManager, IgnoreHandlerOfADisposedManagerIsNeverCalled)
{
    // A manager subscribes once at its initialisation and is disposed by a restart; its handler must not
    // outlive it (a dangling call) and must not keep swallowing the back key.
    Booted b;
    auto& voter = b.Scene().CreateObject("StoryDirector").AddComponent<Voter>();
    voter.answer = true;
    GameManager::OnIgnoreEvent().Add(&voter, &Voter::Ask);
    // From here on voter refers to a destroyed component and must not be touched. The handler is
    // not removed by hand; the event has to drop it because its owner is gone.
    b.Scene().DestroyImmediate(voter.GetSceneObject());
    b.PressBack();
    b.Step();
    // The dead handler would have answered true, so one escape shows that it was not consulted,
    // and the count of zero shows that its entry has been removed as well.
    EXPECT_EQ(b.screen->escapes, 1);
    EXPECT_EQ(GameManager::OnIgnoreEvent().Count(), 0u);
}

TEST(GameManager, TickCountsTimeWithoutFocusPlayTimeDoesNot)
{
    Booted b;
    auto& game = GameManager::Instance();
    // The start-up steps have already added to both counters, so they are cleared before
    // measuring.
    game.ClearTick();
    game.ClearPlayTime();
    b.Step(60);
    EXPECT_NEAR(game.GetPlayTime(), 1.0f, 1e-3);
    b.Platform().SetFocus(false);
    b.Step();
    // The clock jumps ten seconds while the game is out of focus. Tick must take them in and play
    // time must not.
    b.Platform().AdvanceClock(10);
    b.Platform().SetFocus(true);
    b.Step();
    // 62 steps were run, 60 before and 2 around the focus change, at 1/60 s each, which is about
    // 1.033 s of play time.
    EXPECT_NEAR(game.GetPlayTime(), 62.f / 60.f, 1e-3);
    // Tick comes to about 1.033 + 10 + 0.017 = 11.05 s. The tolerance of 0.02 s is slightly more
    // than one frame.
    EXPECT_NEAR(game.GetTick(), 62.f / 60.f + 10.f + 1.f / 60.f, 0.02f);
}

TEST(GameManager, FocusEventIsRepublished)
{
    Booted b;
    std::vector<bool> seen;
    int owner = 0;
    // A lambda has no owning component to identify it, so the address of owner serves as an
    // explicit key; its value does not matter.
    GameManager::OnApplicationFocusEvent().Add(engine::HandlerKey::Explicit(&owner), [&](bool focus) { seen.push_back(focus); });
    b.Platform().SetFocus(false);
    b.Step();
    b.Platform().SetFocus(true);
    b.Step();
    EXPECT_EQ(seen, (std::vector<bool> { false, true }));
    GameManager::Instance().DisposeObject();
    b.Platform().SetFocus(false);
    b.Step();
    EXPECT_EQ(seen.size(), 2u) << "dispose clears the focus subscribers";
    EXPECT_TRUE(GameManager::HasInstance()) << "and keeps the manager";
}

// The ratio says how far the visible area extends past 1920 x 1080 along the long side, and
// FixPixel is half of that extra length. For 2960 x 1440 the width at height 1080 is 2220, so the
// ratio is 2220 / 1920 = 1.15625 and the margin (2220 - 1920) / 2 = 150. For 2400 x 1080 the plain
// ratio would be 1.25, but 1.21875 is expected, so the stretch is capped. A 4:3 device gets no
// extension.
TEST(GameManager, ScreenRatioForDeviceSizes)
{
    struct Case {
        engine::Vec2 device;
        engine::ScreenOrientation orientation;
        engine::Vec2 ratio;
        engine::Vec2 fixPixel;
    };
    using O = engine::ScreenOrientation;
    for (Case const c : {
             Case { { 1920, 1080 }, O::LandscapeLeft, { 1, 1 }, { 0, 0 } },
             Case { { 2400, 1080 }, O::LandscapeLeft, { 1.21875f, 1 }, { 210, 0 } },
             Case { { 2960, 1440 }, O::LandscapeLeft, { 1.15625f, 1 }, { 150, 0 } },
             Case { { 1440, 1080 }, O::LandscapeLeft, { 1, 1 }, { 0, 0 } },
             Case { { 1080, 2400 }, O::Portrait, { 1, 1.21875f }, { 0, 1080 * 0.21875f * 0.5f } },
         }) {
        TestRuntime t;
        // The device size has to be in place before InitDefaultScreenSize, which works out the
        // ratio from it.
        t.Platform().SetScreenSize(c.device);
        auto& game = GameManager::Instance();
        game.InitDefaultScreenSize(1920, 1080, c.orientation);
        EXPECT_NEAR(game.Ratio.x, c.ratio.x, 1e-5) << c.device.x << "x" << c.device.y;
        EXPECT_NEAR(game.Ratio.y, c.ratio.y, 1e-5);
        EXPECT_NEAR(game.FixPixel.x, c.fixPixel.x, 1e-3);
        EXPECT_NEAR(game.FixPixel.y, c.fixPixel.y, 1e-3);
        EXPECT_EQ(game.DeviceScreenSize, c.device);
        EXPECT_EQ(game.GameScreenSize, (engine::Vec2 { 1920, 1080 }));
    }
}

TEST(GameManager, InitialisationSetsFrameRateAndKeepsTheScreenAwake)
{
    // The test sets nothing itself; the values checked come from the start-up that Booted runs.
    Booted b;
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_FALSE(b.Platform().ScreenSleepAllowed());
    EXPECT_EQ(GameManager::Instance().ScreenOrientation(), engine::ScreenOrientation::LandscapeLeft);
}

TEST(GameManager, DisposeObjectListDisposesInOrderAndEmptiesTheList)
{
    // order and id have no defaults, so both must be set before DisposeObject can run on a Slot.
    struct Slot : Varnock::SBehaviour {
        std::vector<int>* order;
        int id;
        void DisposeObject() override { order->push_back(id); }
    };
    TestRuntime t;
    std::vector<int> order;
    std::vector<Slot*> slots;
    for (int id : { 1, 2, 3 }) {
        auto& slot = t.Scene().CreateObject("Slot").AddComponent<Slot>();
        slot.order = &order;
        slot.id = id;
        slots.push_back(&slot);
    }
    GameManager::DisposeObjectList(&slots);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(slots.empty());
    // An emptied list and a null list are both accepted and dispose nothing, so order keeps its
    // three entries. The null call names the type because nullptr gives the compiler nothing to
    // deduce it from.
    GameManager::DisposeObjectList(&slots);
    GameManager::DisposeObjectList<std::vector<Slot*>>(nullptr);
    EXPECT_EQ(order.size(), 3u);
}

}
