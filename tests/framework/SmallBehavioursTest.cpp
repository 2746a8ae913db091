/*
 * Tests small framework parts, each in a scene of its own: the busy indicator, clip and particle
 * relays, the platform stub, size fitters, the one-axis scroll view, camera and touch lookup,
 * animation states and streamed text files. The indicator needs the whole game, because it stands
 * on the game's UI canvas; the others need only a TestRuntime. Events are raised by hand or
 * pointer input is fed to the test platform, and the runtime is stepped wherever a result depends
 * on time or a later frame.
 */
#include "tests/support/TestRuntime.h"

#include "framework/manager/PlatformManager.h"
#include "framework/network/PacketManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/Collider2D.h"
#include "framework/ui/ContentSizeFitterEx.h"
#include "framework/ui/CustomScrollView.h"
#include "framework/ui/EndAnimation.h"
#include "framework/ui/FrameworkScreenComponents.h"
#include "framework/ui/LayerPairCamera.h"
#include "framework/ui/ObjectSizeFitter.h"
#include "framework/ui/ParticleEvent.h"
#include "framework/ui/UIBaseNetworkProgress.h"
#include "framework/util/UtilManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::TestRuntime;
using Varnock::UIBaseNetworkProgress;

// The busy indicator on the game's UI canvas, listening to an event of the test's.
struct BusyIndicator : GameHarness {
    BusyIndicator()
    {
        // The start-up needs these frames to make the canvases; before them there is no UI canvas
        // to put the indicator on.
        Step(2);
        auto* canvas = Varnock::CanvasManager::Instance().GetCanvas(kTAG::UICanvas);
        auto* object = Runtime().GetResources().Instantiate("Fixtures/BusyIndicator", &canvas->GetTransform());
        indicator = object->GetComponent<UIBaseNetworkProgress>();
        // The first child is the part that can be seen. It is tracked apart from the indicator's
        // own object, because the two are switched on at different times.
        root = object->GetRectTransform()->GetChild(0)->GetSceneObject().GetComponent<engine::Image>();
        // With an event passed in, the indicator listens to that one and not to the download
        // queue.
        indicator->Initialization(busy);
    }

    bool Shown() const { return indicator->GetSceneObject().ActiveSelf(); }
    bool RootShown() const { return root->GetSceneObject().ActiveSelf(); }

    UIBaseNetworkProgress::BusyEvent busy;
    UIBaseNetworkProgress* indicator { nullptr };
    engine::Image* root { nullptr };
};

TEST(BusyIndicatorTest, ShortRequestsNeverShowTheIndicatorLongOnesShowItAfterTheDelay)
{
    struct Case {
        int frames; // the request's length at 60 frames a second
        bool shows;
    };
    // Six and eight frames are 0.1 s and 0.133 s, both short of the 0.15 s wait; sixty frames are
    // a full second, well past it.
    for (Case const c : { Case { 6, false }, Case { 8, false }, Case { 60, true } }) {
        SCOPED_TRACE(c.frames);
        BusyIndicator g;
        EXPECT_FALSE(g.Shown()) << "hidden after its initialisation";
        g.busy.Raise(true);
        // The object itself is active at once, as the wait runs on it, while the visible child
        // stays off until the wait is over.
        EXPECT_TRUE(g.Shown());
        EXPECT_FALSE(g.RootShown());
        // Frames are counted from 1, so 0 can stand for a root that was not shown.
        int firstRootFrame = 0;
        for (int frame = 1; frame <= c.frames; ++frame) {
            g.Step();
            // Only the first frame with the root on is kept; later ones leave the number alone.
            if (g.RootShown() && !firstRootFrame)
                firstRootFrame = frame;
        }
        if (c.shows) {
            // 0.15 s is nine frames: the visible part comes at the ninth or tenth.
            EXPECT_GE(firstRootFrame, 9);
            EXPECT_LE(firstRootFrame, 10);
        } else {
            EXPECT_EQ(firstRootFrame, 0);
        }
        g.busy.Raise(false);
        EXPECT_FALSE(g.Shown()) << "the whole indicator goes when the queue is idle";
        // Raised again right after the hide: the root must have been switched off with the rest,
        // or it would flash up without a wait.
        g.busy.Raise(true);
        EXPECT_FALSE(g.RootShown()) << "each showing waits again";
    }
}

TEST(BusyIndicatorTest, ByDefaultItFollowsTheDownloadQueue)
{
    GameHarness game;
    game.Step(2);
    auto* canvas = Varnock::CanvasManager::Instance().GetCanvas(kTAG::UICanvas);
    auto* object = game.Runtime().GetResources().Instantiate("Fixtures/BusyIndicator", &canvas->GetTransform());
    auto* indicator = object->GetComponent<UIBaseNetworkProgress>();
    // Without an argument the indicator connects to PacketManager's OnConnect event.
    indicator->Initialization();
    EXPECT_FALSE(object->ActiveSelf());
    // The queue's event is raised by hand, so no download is needed to see the indicator follow
    // it.
    Varnock::PacketManager::OnConnect().Raise(true);
    EXPECT_TRUE(object->ActiveSelf());
    Varnock::PacketManager::OnConnect().Raise(false);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST(BusyIndicatorTest, ItListensOnceHoweverOftenItIsToldToAndNotAfterItsDisposal)
{
    BusyIndicator g;
    EXPECT_EQ(g.busy.Count(), 1u);
    // Initialization has already connected it. Connecting twice more must not add listeners, or a
    // single disconnect would leave some behind.
    g.indicator->Notify(UIBaseNetworkProgress::kNOTIFY::ConnectDownloadProgress);
    g.indicator->Notify(UIBaseNetworkProgress::kNOTIFY::ConnectDownloadProgress);
    EXPECT_EQ(g.busy.Count(), 1u);
    g.indicator->Notify(UIBaseNetworkProgress::kNOTIFY::DisconnectDownloadProgress);
    EXPECT_EQ(g.busy.Count(), 0u);
    g.busy.Raise(true);
    EXPECT_FALSE(g.Shown()) << "not listening";
    g.indicator->Notify(UIBaseNetworkProgress::kNOTIFY::ConnectDownloadProgress);
    g.indicator->Notify(UIBaseNetworkProgress::kNOTIFY::ConnectDownloadProgress);
    // Disposed after two connects, so the count of zero shows that the repeated connect had added
    // nothing extra.
    g.indicator->DisposeObject();
    EXPECT_EQ(g.busy.Count(), 0u) << "one removal leaves nothing behind";
}

TEST(EndAnimationTest, AClipsEndBindingsRelayToTheCallbackOrHideTheObject)
{
    TestRuntime t;
    // Registered before the template is instantiated, so that its EndAnimation component can be
    // built.
    Varnock::RegisterFrameworkScreenComponents(t.Runtime().Registry());
    auto* object = t.Runtime().GetResources().Instantiate("Fixtures/EndAnimation");
    ASSERT_NE(object, nullptr);
    auto* relay = object->GetComponent<Varnock::EndAnimation>();
    auto* animation = object->GetComponent<engine::Animation>();
    ASSERT_TRUE(relay && animation);
    int relayed = 0;
    relay->Callback().AddListener([&] { ++relayed; });
    animation->Play("Relay");
    // The clip is moved on by hand, far enough to pass its end and fire the binding there; no
    // frames are stepped.
    animation->Advance(1);
    EXPECT_EQ(relayed, 1);
    EXPECT_TRUE(object->ActiveSelf());
    animation->Play("Vanish");
    // The end of this clip switches the object off, and the relay count checked above belongs to
    // the other clip alone.
    animation->Advance(1);
    EXPECT_FALSE(object->ActiveSelf());
    relay->DisposeObject();
    // Called directly, as a clip's binding would call it. Disposal has emptied the callback, so
    // the call must run through without raising the count.
    relay->__END_ANIMATION__();
    EXPECT_EQ(relayed, 1) << "the callback is forgotten";
}

TEST(ParticleEventTest, TheStopOfItsParticleSystemReachesTheCallbacks)
{
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Burst", nullptr, true);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    // Inactive while the relay is added and given its listener, so it is enabled only when
    // everything is in place.
    object.SetActive(false);
    auto& relay = object.AddComponent<Varnock::ParticleEvent>();
    int stopped = 0;
    relay.OnStopped.AddListener([&] { ++stopped; });
    object.SetActive(true);
    particles.SetBurstCount(2);
    particles.SetDuration(0);
    // With a duration of 0 emission is over at once, but the particles live for 0.2 s, twelve
    // frames. After ten frames the system is still alive and after twenty it has stopped: the
    // callback marks the end of the last particle, not of the emission.
    particles.SetLifetime({ 0.2f, 0.2f });
    particles.Play();
    t.Step(10);
    EXPECT_EQ(stopped, 0);
    t.Step(10);
    EXPECT_EQ(stopped, 1);
}

TEST(PlatformManagerTest, NothingIsEverSignedIn)
{
    TestRuntime t;
    auto& platform = Varnock::PlatformManager::Instance();
    platform.Initialization();
    bool called = false;
    platform.SignInPlatform([&] { called = true; });
    // A few frames give a delayed callback the chance to show itself.
    t.Step(3);
    EXPECT_FALSE(platform.IsInitialized());
    EXPECT_TRUE(platform.UUID().empty());
    EXPECT_TRUE(platform.StrName().empty());
    EXPECT_FALSE(called);
}

class FittersTest : public ::testing::Test {
protected:
    // Builds a canvas with scaling and raycasting and an event system, which the drag test needs
    // for its pointer input to reach the view.
    void SetUp() override
    {
        canvas = &t.Scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        t.Scene().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }

    TestRuntime t;
    engine::SceneObject* canvas { nullptr };
};

TEST_F(FittersTest, TheFitterExKeepsTheFittedSizeBetweenItsLimits)
{
    struct Case {
        float preferred;
        float width;
    };
    auto& object = t.Scene().CreateObject("Fitted", &canvas->GetTransform(), true);
    auto& element = object.AddComponent<engine::LayoutElement>();
    auto& fitter = object.AddComponent<ContentSizeFitterEx>();
    fitter.SetHorizontalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
    fitter.SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
    // Only the lower limit is set. The upper one keeps its default, which the last case shows to
    // be 1920 in width.
    fitter.sizeMin = { 100, 40 };
    // A preferred 50 is raised to the minimum 100, 500 lies between the limits and passes, and
    // 2500 is cut to 1920. The height of 10 is raised to 40 each time.
    for (Case const c : { Case { 50, 100 }, Case { 500, 500 }, Case { 2500, 1920 } }) {
        element.SetPreferredWidth(c.preferred);
        element.SetPreferredHeight(10);
        // Rebuilt on the spot, so the size can be read without stepping a frame.
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*object.GetRectTransform());
        EXPECT_FLOAT_EQ(object.GetRectTransform()->GetRect().width, c.width) << c.preferred;
        EXPECT_FLOAT_EQ(object.GetRectTransform()->GetRect().height, 40);
    }
}

TEST_F(FittersTest, AScrollViewDragStaysOnTheAxisItStartedAlong)
{
    auto& view = t.Scene().CreateObject("View", &canvas->GetTransform(), true);
    view.GetRectTransform()->SetSizeDelta({ 400, 400 });
    view.AddComponent<engine::Image>();
    view.AddComponent<CustomScrollView>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content = t.Scene().CreateObject("Content", &view.GetTransform(), true);
    content.GetRectTransform()->SetSizeDelta({ 2000, 2000 });
    scroll.SetContent(content.GetRectTransform());
    scroll.SetHorizontal(true);
    scroll.SetVertical(true);
    // Unrestricted movement without inertia leaves the pointer as the only thing that moves the
    // content: nothing springs back or coasts on and blurs the distances.
    scroll.SetMovementType(engine::ScrollRect::kMOVEMENT_TYPE::Unrestricted);
    scroll.SetInertia(false);
    t.Step();

    engine::Vec2 const start = content.GetRectTransform()->AnchoredPosition();
    t.Platform().PointerDown({ 960, 540 });
    t.Step();
    // 40 sideways against 5 upward settles the drag on the horizontal axis.
    t.Platform().PointerMove({ 1000, 545 }); // more sideways than upward
    t.Step();
    // Now 155 upward against 10 sideways. If the axis were chosen again during the drag, the
    // content would start to move vertically here.
    t.Platform().PointerMove({ 1010, 700 }); // then upward
    t.Step();
    t.Platform().PointerUp({ 1010, 700 });
    t.Step();
    engine::Vec2 const moved = content.GetRectTransform()->AnchoredPosition() - start;
    EXPECT_GT(moved.x, 0);
    EXPECT_FLOAT_EQ(moved.y, 0) << "no vertical scrolling in a sideways drag";
    // The choice is made through the scroll rect's own axis flags, and it still stands after the
    // pointer is up.
    EXPECT_TRUE(scroll.Horizontal());
    EXPECT_FALSE(scroll.Vertical());
}

TEST_F(FittersTest, TheObjectSizeFitterGathersItsRectanglesWhenEnabled)
{
    auto& object = t.Scene().CreateObject("Fit", &canvas->GetTransform(), true);
    t.Scene().CreateObject("A", &object.GetTransform(), true);
    auto& b = t.Scene().CreateObject("B", &object.GetTransform(), true);
    t.Scene().CreateObject("C", &b.GetTransform(), true);
    auto& fitter = object.AddComponent<ObjectSizeFitter>();
    // The fitter's own rectangle, A, B and the nested C: the search includes the object itself and
    // goes down through all levels.
    EXPECT_EQ(fitter.Rectangles().size(), 4u);
    t.Scene().CreateObject("D", &object.GetTransform(), true);
    // Switching the object off and on enables the fitter again, which gathers anew and now finds
    // D. Appending to the old list would give 4 + 5 = 9.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(fitter.Rectangles().size(), 5u) << "gathered again, not added to";
}

TEST(UtilCameraTest, TheCameraMapsTouchesAndFindsTheColliderUnderThePointer)
{
    TestRuntime t;
    auto& cameraObject = t.Scene().CreateObject("MainCamera");
    // The utility finds the main camera by this tag.
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Varnock::Camera>();
    auto& util = Varnock::UtilManager::Instance();
    EXPECT_EQ(util.MainCamera(), &camera);
    EXPECT_EQ(util.ScreenToWorldPoint({ 300, 200 }), (engine::Vec2 { 300, 200 })) << "a full viewport maps one to one";
    // The viewport now covers x from 480 to 1440 of a 1920 wide screen, and that half is stretched
    // over the full width: (960 - 480) * 2 = 960 and (480 - 480) * 2 = 0. The height is unchanged.
    camera.SetRect({ 0.25f, 0, 0.5f, 1 });
    EXPECT_EQ(util.ScreenToWorldPoint({ 960, 540 }), (engine::Vec2 { 960, 540 })) << "the middle stays the middle";
    EXPECT_EQ(util.ScreenToWorldPoint({ 480, 0 }), (engine::Vec2 { 0, 0 }));
    // Back to the full viewport, so the pointer positions below are world positions as well.
    camera.SetRect({ 0, 0, 1, 1 });

    auto& back = t.Scene().CreateObject("Back");
    back.SetTag("UICanvas");
    back.GetTransform().SetLocalPosition({ 500, 500, 0 });
    // Sizes are centred on the position: this one covers 300 to 700 both ways, and the front one
    // 550 to 650 in x and 450 to 550 in y, wholly inside it.
    back.AddComponent<Varnock::Collider2D>().SetSize({ 400, 400 });
    auto& front = t.Scene().CreateObject("Front");
    front.GetTransform().SetLocalPosition({ 600, 500, 0 });
    front.AddComponent<Varnock::Collider2D>().SetSize({ 100, 100 });
    struct Case {
        engine::Vec2 pointer;
        engine::SceneObject* hit;
    };
    // The first point lies in both colliders and must give the front one, the second only in the
    // back one, the third in neither.
    for (Case const c : { Case { { 610, 510 }, &front }, Case { { 400, 400 }, &back }, Case { { 100, 100 }, nullptr } }) {
        t.Platform().PointerMove(c.pointer);
        // The moved pointer is taken over in a frame, so the lookup comes after it.
        t.Step();
        EXPECT_EQ(util.GetTouchObject(), c.hit) << c.pointer.x << ", " << c.pointer.y;
    }
    t.Platform().PointerMove({ 400, 400 });
    t.Step();
    // The pointer is over the back object, which has the UICanvas tag. With a tag given, a hit
    // counts only if its object carries that tag.
    EXPECT_EQ(util.GetTouchObject(nullptr, kTAG::UICanvas), &back);
    EXPECT_EQ(util.GetTouchObject(nullptr, kTAG::PopupCanvas), nullptr) << "the hit does not carry the tag";
}

TEST(UtilAnimationStateTest, StatesAreCountedFromOneOrFoundByName)
{
    TestRuntime t;
    auto* panel = t.Runtime().GetResources().Instantiate("Fixtures/AnimatedPanel");
    auto& animation = *panel->GetComponent<engine::Animation>();
    using Varnock::UtilManager;
    struct Case {
        int index;
        char const* name; // null: none
    };
    // Indices start at 1, so 0 and -1 are below the range and 3 is past the two states; all three
    // must give null and not wrap or read outside.
    for (Case const c : { Case { 1, "Open" }, Case { 2, "Pulse" }, Case { 3, nullptr }, Case { 0, nullptr }, Case { -1, nullptr } }) {
        engine::AnimationState* state = UtilManager::GetAnimationState(animation, c.index);
        if (c.name) {
            // A missing state is compared as an empty name, so the check fails with a message and
            // does not dereference null.
            EXPECT_EQ(state ? state->Name() : "", c.name);
        } else {
            EXPECT_EQ(state, nullptr) << c.index;
        }
    }
    // The animation's own GetState counts from 0, so its index 1 is the state that the utility
    // calls number 2.
    EXPECT_EQ(UtilManager::GetAnimationState(animation, "Pulse"), animation.GetState(std::size_t { 1 }));
    EXPECT_EQ(UtilManager::GetAnimationState(animation, "Close"), nullptr);
}

TEST(StreamingAssetsTest, AFileBesideTheResourcesArrivesWholeOnALaterFrame)
{
    TestRuntime t;
    auto& resources = Varnock::ResourceManager::Instance();
    // Optional, so that nothing delivered yet can be told from an empty file.
    std::optional<std::string> text;
    int missing = 0;
    resources.LoadStreamingAssetsToString("Notes/Hello.txt", [&](std::string read) { text = std::move(read); });
    resources.LoadStreamingAssetsToString("Notes/Missing.txt", [&](std::string) { ++missing; });
    // The path climbs out of the streaming folder. It must be refused in the same silent way as a
    // missing file, so both share one counter.
    resources.LoadStreamingAssetsToString("../resources/Fixtures/Panel.json", [&](std::string) { ++missing; });
    // A null callback is accepted: the file may be read, but there is nobody to tell.
    resources.LoadStreamingAssetsToString("Notes/Hello.txt", nullptr);
    EXPECT_FALSE(text) << "read off the main thread";
    // Steps until the text has been handed over, and ends the test if it does not come, as the
    // next line reads the optional.
    ASSERT_TRUE(t.StepUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, "streamed line one\nline two\n");
    // Further frames let a late call for the two bad paths arrive before the counter is checked.
    t.Step(3);
    EXPECT_EQ(missing, 0) << "a missing file or a path out of the folder calls nothing";
}

}
