/*
 * Drives the screen stack through a running game. UIInstanceManager creates, shows, notifies and
 * destroys screens by their type, while UIOrderManager keeps one sorted list per canvas; the tests
 * compare that list with the sibling order of the canvas transforms, since the two must agree for
 * the top screen to be the one drawn last. Every test builds a Stack first: the managers are
 * reached through Instance() and need the booted runtime, its canvases and the registered test
 * screens. Input and object removal are checked after a Step, the list and the callbacks at once.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/TestScreens.h"

#include "framework/ui/CanvasManager.h"
#include "framework/popup/UITitlePopup.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/ui/UIOrderManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/TypeName.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// A screen records a notice by its name, so the table's string, not the number, is what the
// notices test compares with.
enum class kNOTIFY { Refresh = 0 };
constexpr auto EnumNameTable(kNOTIFY)
{
    return std::to_array<engine::EnumEntry<kNOTIFY>>({ { kNOTIFY::Refresh, "Refresh" } });
}
enum class kREQUEST { Ready = 0, Busy = 1 };
constexpr auto EnumNameTable(kREQUEST)
{
    return std::to_array<engine::EnumEntry<kREQUEST>>({ { kREQUEST::Ready, "Ready" }, { kREQUEST::Busy, "Busy" } });
}

// The game's scene after its start-up has set up the canvases and the screen stack.
struct Stack : GameHarness {
    Stack()
    {
        // Registered before any Open, because the templates under Prefabs/Test are built from
        // these component types.
        RegisterTestScreens(Runtime().Registry());
        Step(2);
        // The start-up has opened the game's first screen; these tests want the stack to themselves.
        UIInstanceManager::Instance().DestroyAll(nullptr);
        // One more frame lets the destroyed screens leave their canvases. Without it the tests
        // that compare whole sibling lists could still meet them.
        Step();
    }

    template<typename T>
    T* Open(std::function<void()> onDispose = {})
    {
        // The template's name is the type name after its last dot, so a type called "Some.ScreenA"
        // opens "Prefabs/Test/ScreenA". Without a dot rfind gives npos, and npos + 1 wraps to 0,
        // which keeps the whole name.
        UIInstanceManager::Instance().Create<T>("Prefabs/Test/" + std::string(engine::TypeName<T>().substr(engine::TypeName<T>().rfind('.') + 1)),
            std::function<void(T*)> {}, std::move(onDispose));
        // Fetched by type instead of taken from Create. If a T is already open, Create does
        // nothing, so the standing screen comes back and the new onDispose is dropped. If the
        // template is missing, there is no screen to return.
        return UIInstanceManager::Instance().GetObject<T>();
    }

    static std::vector<Varnock::SUI*> ListOf(kTAG canvas)
    {
        // Copied into plain pointers in list order, lowest first, so a test can compare the result
        // with a literal vector. The canvas must be one that the order manager keeps a list for,
        // as the returned pointer is dereferenced directly.
        std::vector<Varnock::SUI*> screens;
        for (auto const& entry : *UIOrderManager::Instance().GetList(canvas))
            screens.push_back(entry.Get());
        return screens;
    }

    // The screens under the canvas in sibling order.
    static std::vector<Varnock::SUI*> SiblingsOf(kTAG canvas)
    {
        std::vector<Varnock::SUI*> screens;
        engine::Transform* t = UIInstanceManager::Instance().GetCanvasTransform(canvas);
        // Children without an SUI component are passed over, so other objects under the canvas do
        // not disturb the comparison.
        for (int i = 0; i < t->ChildCount(); ++i)
            if (auto* sui = t->GetChild(i)->GetSceneObject().GetComponent<Varnock::SUI>())
                screens.push_back(sui);
        return screens;
    }
};

TEST(ScreenStack, CanvasesAreFoundByTheirTags)
{
    Stack s;
    auto& canvases = Varnock::CanvasManager::Instance();
    for (kTAG tag : { kTAG::UICanvas, kTAG::FrontCanvas, kTAG::PopupCanvas, kTAG::ParticleCanvas }) {
        // An assertion that ends the test, because the next line dereferences the canvas.
        ASSERT_NE(canvases.GetCanvas(tag), nullptr) << engine::EnumName(tag);
        EXPECT_EQ(canvases.GetCanvas(tag)->GetSceneObject().Tag(), engine::EnumName(tag));
        EXPECT_NE(canvases.GetCanvasScaler(tag), nullptr);
        EXPECT_NE(canvases.GetGraphicRaycaster(tag), nullptr);
    }
    // MainCamera is a valid tag that belongs to no canvas: the lookup must answer null and not
    // fall back to some other canvas.
    EXPECT_EQ(canvases.GetCanvas(kTAG::MainCamera), nullptr);
}

TEST(ScreenStack, CreateRegistersInitialisesAndRunsCallbacksOnce)
{
    Stack s;
    int inits = 0;
    int disposes = 0;
    auto& ui = UIInstanceManager::Instance();
    // The checks inside the callback count only if it runs, which the later test of inits == 1
    // makes certain. They show that both flags are already set when the callback gets the screen.
    ui.Create<ScreenA>("Prefabs/Test/ScreenA", [&](ScreenA* screen) {
        ++inits;
        EXPECT_TRUE(screen->IsEscapeEvent);
        EXPECT_TRUE(screen->IsTopCheckable);
    }, [&] { ++disposes; });
    ASSERT_TRUE(ui.IsCreated<ScreenA>());
    auto* screen = ui.GetObject<ScreenA>();
    EXPECT_EQ(screen->ParentCanvasTag, kTAG::UICanvas);
    EXPECT_EQ(screen->GetSceneObject().Parent(), &ui.GetCanvasTransform(kTAG::UICanvas)->GetSceneObject());

    // A second Create of the same type does nothing at all.
    ui.Create<ScreenA>("Prefabs/Test/ScreenA", [&](ScreenA*) { ++inits; }, [&] { ++disposes; });
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(Stack::SiblingsOf(kTAG::UICanvas), (std::vector<Varnock::SUI*> { screen })) << "one copy on its canvas";

    ui.Destroy<ScreenA>();
    EXPECT_EQ(disposes, 1);
    EXPECT_FALSE(ui.IsCreated<ScreenA>());
    EXPECT_TRUE(Stack::ListOf(kTAG::UICanvas).empty());
    // The callback and the list entry are settled inside Destroy; the object itself is looked for
    // only after a frame.
    s.Step();
    EXPECT_EQ(s.Scene().Find("UICanvas/ScreenA"), nullptr);
}

TEST(ScreenStack, PopupLayerScreensLandOnThePopupCanvas)
{
    Stack s;
    auto* popup = s.Open<PopupP>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ParentCanvasTag, kTAG::PopupCanvas);
    EXPECT_EQ(popup->GetSceneObject().Parent()->Name(), "PopupCanvas");
    EXPECT_EQ(Stack::ListOf(kTAG::PopupCanvas), (std::vector<Varnock::SUI*> { popup }));
}

TEST(ScreenStack, ListAndSiblingsFollowSortingOrder)
{
    Stack s;
    auto* a = s.Open<ScreenA>(); // 10
    auto* b = s.Open<ScreenB>(); // 30
    auto* c = s.Open<ScreenC>(); // 20
    auto* d = s.Open<ScreenD>(); // 10, after A
    // Equal orders keep their order of opening: A and D both have 10, so D goes above A but below
    // C with 20. B with 30 is last in the list, and the last entry is the top screen.
    std::vector<Varnock::SUI*> const expected { a, d, c, b };
    EXPECT_EQ(Stack::ListOf(kTAG::UICanvas), expected);
    EXPECT_EQ(Stack::SiblingsOf(kTAG::UICanvas), expected);
    EXPECT_EQ(UIOrderManager::Instance().GetTopSUI(kTAG::UICanvas), b);
    EXPECT_TRUE(UIOrderManager::Instance().IsTopSUI<ScreenB>());
}

TEST(ScreenStack, ReRegisteringAScreenThatStandsEarlierPlacesItDirectlyBeforeItsSuccessor)
{
    // A screen far below its place moves forward; landing on the successor's index would put it one
    // place too far, drawn above a screen that the list says is higher.
    Stack s;
    auto* a = s.Open<ScreenA>(); // 10
    auto* c = s.Open<ScreenC>(); // 20
    auto* b = s.Open<ScreenB>(); // 30
    a->CacheTransform().SetAsFirstSibling();
    // A goes from 10 to 25, between C (20) and B (30). It stands at index 0 and B at 2; once A is
    // taken out, B slides to 1, so A has to land on 1. Using B's old index 2 would give C, B, A.
    UIOrderManager::Instance().UpdateSortingOrder(a, 25);
    std::vector<Varnock::SUI*> const expected { c, a, b };
    EXPECT_EQ(Stack::ListOf(kTAG::UICanvas), expected);
    EXPECT_EQ(Stack::SiblingsOf(kTAG::UICanvas), expected);

    // Registering again keeps one entry and the same place.
    UIOrderManager::Instance().RegisterSUI(a);
    EXPECT_EQ(Stack::ListOf(kTAG::UICanvas), expected);
    EXPECT_EQ(Stack::SiblingsOf(kTAG::UICanvas), expected);

    // And backwards: from the top to below C.
    UIOrderManager::Instance().UpdateSortingOrder(b, 15);
    std::vector<Varnock::SUI*> const backwards { b, c, a };
    EXPECT_EQ(Stack::ListOf(kTAG::UICanvas), backwards);
    EXPECT_EQ(Stack::SiblingsOf(kTAG::UICanvas), backwards);
}

TEST(ScreenStack, ScreensNotCreatedByTheStackAreNeverOrdered)
{
    Stack s;
    // Instantiated straight under the canvas, past UIInstanceManager::Create. Initialization alone
    // must not enter the screen in the list, even though it is a sibling there.
    auto* loose = s.Runtime().GetResources().Instantiate("Prefabs/Test/ScreenA", UIInstanceManager::Instance().GetCanvasTransform(kTAG::UICanvas));
    auto* screen = loose->GetComponent<ScreenA>();
    screen->Initialization();
    EXPECT_TRUE(Stack::ListOf(kTAG::UICanvas).empty());
}

TEST(ScreenStack, TopScreenSkipsHiddenAndUncheckableScreens)
{
    Stack s;
    auto* a = s.Open<ScreenA>();
    auto* c = s.Open<ScreenC>();
    auto* b = s.Open<ScreenB>();
    auto& order = UIOrderManager::Instance();
    // Hiding leaves the other screens where they are; the search for the top goes down from B to
    // the next one that qualifies.
    b->Hide();
    EXPECT_EQ(order.GetTopSUI(kTAG::UICanvas), c);
    // The first argument says whether the screen takes the back key, the second whether it counts
    // as a top screen. C stays visible here but is skipped, which leaves A.
    c->UpdateUI(true, false);
    EXPECT_EQ(order.GetTopSUI(kTAG::UICanvas), a);
    a->Hide();
    EXPECT_EQ(order.GetTopSUI(kTAG::UICanvas), nullptr);
}

TEST(ScreenStack, BackKeyGoesToTheFirstCanvasWhoseTopScreenTakesIt)
{
    struct Case {
        bool popupOpen;
        bool popupEscapes;
        int popupEscapesExpected;
        int screenEscapesExpected;
    };
    // A popup that takes the key keeps it from the screen below (1, 0). A popup that does not, or
    // no popup at all, lets it through to the screen on the UI canvas (0, 1).
    for (Case const c : { Case { true, true, 1, 0 }, Case { true, false, 0, 1 }, Case { false, false, 0, 1 } }) {
        // A new game for each case, so the escape counters start at zero and no popup is left from
        // the case before.
        Stack s;
        auto* screen = s.Open<ScreenA>();
        PopupP* popup = c.popupOpen ? s.Open<PopupP>() : nullptr;
        if (popup)
            popup->UpdateUI(c.popupEscapes, true);
        s.PressBack();
        // The key press is handled in the frame that follows it.
        s.Step();
        EXPECT_EQ(popup ? popup->escapes : 0, c.popupEscapesExpected);
        EXPECT_EQ(screen->escapes, c.screenEscapesExpected);
    }
}

TEST(ScreenStack, BackKeyWithNothingOpenDoesNothing)
{
    Stack s;
    s.PressBack();
    s.Step();
    // Empty canvases after the press show that the key opened no screen of its own.
    for (kTAG canvas : { kTAG::UICanvas, kTAG::FrontCanvas, kTAG::PopupCanvas })
        EXPECT_TRUE(Stack::SiblingsOf(canvas).empty()) << engine::EnumName(canvas);
}

TEST(ScreenStack, NoticesReachTheScreenOfTheType)
{
    Stack s;
    auto* a = s.Open<ScreenA>();
    auto& ui = UIInstanceManager::Instance();
    ui.Notify<ScreenA>(kNOTIFY::Refresh);
    // No ScreenB is open: the notice is dropped, and it must not end up in A's notices either.
    ui.Notify<ScreenB>(kNOTIFY::Refresh);
    EXPECT_EQ(a->notices, (std::vector<std::string> { "Refresh" }));
    EXPECT_TRUE(ui.IsValidCheck<ScreenA>(kREQUEST::Ready));
    EXPECT_FALSE(ui.IsValidCheck<ScreenA>(kREQUEST::Busy));
    EXPECT_FALSE(ui.IsValidCheck<ScreenB>(kREQUEST::Ready)) << "no screen, no answer";
    EXPECT_FALSE(ui.IsActive<ScreenB>());
    ui.Hide<ScreenA>();
    EXPECT_FALSE(ui.IsActive<ScreenA>());
    ui.Show<ScreenA>();
    EXPECT_TRUE(ui.IsActive<ScreenA>());
}

TEST(ScreenStack, DisposeRunsTheCallbackOnceWhileStillOrdered)
{
    Stack s;
    int calls = 0;
    bool listedDuringCallback = false;
    auto* a = s.Open<ScreenA>([&] {
        ++calls;
        // The flag records that the screen is still in the list while its callback runs, so
        // removal has to come after the callback and not before.
        listedDuringCallback = !Stack::ListOf(kTAG::UICanvas).empty();
    });
    a->DisposeObject();
    // No Step lies between the two calls. The second one must find the disposal already done and
    // run nothing.
    a->DisposeObject();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(listedDuringCallback);
    EXPECT_TRUE(Stack::ListOf(kTAG::UICanvas).empty());
}

TEST(ScreenStack, DestroyAllSurvivesCallbacksThatTouchOtherScreens)
{
    Stack s;
    auto& ui = UIInstanceManager::Instance();
    int callbackRuns = 0;
    // B is opened first so that both callbacks have a live target. DestroyAll walks the screens
    // while these callbacks show or remove one of them, so it must cope with its collection
    // changing under it.
    s.Open<ScreenB>();
    // A's dispose callback shows B (as a menu's continuation shows the lobby), and C's closes B outright.
    s.Open<ScreenA>([&] { ui.Show<ScreenB>(); });
    s.Open<ScreenC>([&] { ui.Destroy<ScreenB>(); });
    ui.DestroyAll([&] { ++callbackRuns; });
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_FALSE(ui.IsCreated<ScreenA>());
    EXPECT_FALSE(ui.IsCreated<ScreenB>());
    EXPECT_FALSE(ui.IsCreated<ScreenC>());
    s.Step();
    // Counting children after a frame catches a B that was brought back or left behind by the
    // callbacks.
    EXPECT_EQ(UIInstanceManager::Instance().GetCanvasTransform(kTAG::UICanvas)->ChildCount(), 0);
}

TEST(ScreenStack, CreateFromAMissingTemplateRunsNoCallback)
{
    Stack s;
    bool called = false;
    // Both callbacks set the same flag, so neither the initialisation nor the disposal may run,
    // and no entry for the type may remain.
    UIInstanceManager::Instance().Create<ScreenA>("Prefabs/Test/Nothing", [&](ScreenA*) { called = true; }, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(UIInstanceManager::Instance().IsCreated<ScreenA>());
}

}
