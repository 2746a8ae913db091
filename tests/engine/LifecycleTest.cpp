/*
 * Pins down when components receive their hooks by letting them append "name:hook" entries to a
 * journal that is compared with an expected sequence. Awake, OnEnable and OnDisable are recorded
 * as soon as an object or component changes state, whereas Start, Update and LateUpdate need a
 * frame, which the tests run with Step. Later tests add handles and an event to see what remains
 * after an immediate or a deferred destroy. A journal has to be declared before its runtime,
 * because components still write to it during teardown.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::TestRuntime;

// Writes every engine call it receives into a shared journal, prefixed with its name.
class Journal : public engine::Component {
public:
    // Not owned, and it must outlive the component. Left null, the component records nothing.
    std::vector<std::string>* journal { nullptr };
    std::string name;
    // Runs after the Start entry is written, so whatever it sets off appears behind that entry.
    std::function<void()> onStart;

    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override
    {
        Write("Start");
        if (onStart)
            onStart();
    }
    void Update() override { Write("Update"); }
    void LateUpdate() override { Write("LateUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Write(focus ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Write("Quit"); }

private:
    void Write(char const* what)
    {
        if (journal)
            journal->push_back(name + ":" + what);
    }
};

// Fills in journal and name before handing the component over, because AddComponent on an active
// object calls Awake and OnEnable at once and their entries would otherwise be lost. The reference
// is taken before the move empties the pointer, and it holds only until the component is
// destroyed.
Journal& AddJournal(engine::SceneObject& object, std::vector<std::string>& journal, std::string name)
{
    auto component = std::make_unique<Journal>();
    component->journal = &journal;
    component->name = std::move(name);
    Journal& ref = *component;
    object.AddComponent(std::move(component));
    return ref;
}

TEST(Lifecycle, HooksRunInOrderFromCreationToDestruction)
{
    std::vector<std::string> journal; // outlives the runtime, which still reports to it while tearing down
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Probe");
    AddJournal(object, journal, "p");
    EXPECT_EQ(journal, (std::vector<std::string> { "p:Awake", "p:OnEnable" }));

    // Start waits for the first frame and comes ahead of that frame's Update.
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate" }));

    journal.clear();
    t.Scene().Destroy(object);
    EXPECT_TRUE(journal.empty()) << "a deferred destroy waits for the end of the frame";
    // The object still gets a full Update and LateUpdate in the frame that ends with its removal.
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy" }));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated)
{
    std::vector<std::string> journal;
    TestRuntime t;
    auto& parent = t.Scene().CreateObject("Parent");
    // Switched off before the child exists, so the child is never active in the hierarchy while
    // its component is added, and even Awake is held back.
    parent.SetActive(false);
    auto& child = t.Scene().CreateObject("Child", &parent.GetTransform());
    AddJournal(child, journal, "c");
    t.Step(2);
    EXPECT_TRUE(journal.empty());
    // The child's own flag stays true; only the combined state with its parent is false.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string> { "c:Awake", "c:OnEnable" }));
    // Going off and on between frames repeats OnDisable and OnEnable but not Awake. Start has not
    // run yet, so it still follows once in the next frame.
    parent.SetActive(false);
    parent.SetActive(true);
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate" }));
}

TEST(Lifecycle, DisabledComponentStartsOnItsFirstEnabledFrame)
{
    std::vector<std::string> journal;
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Probe");
    auto& probe = AddJournal(object, journal, "p");
    // The component was already enabled when it was added, so OnEnable precedes this OnDisable,
    // and the frame that follows passes it over without Start.
    probe.SetEnabled(false);
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "p:Awake", "p:OnEnable", "p:OnDisable" }));
    journal.clear();
    probe.SetEnabled(true);
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate" }));
}

TEST(Lifecycle, AWaitingComponentStartsInTheFrameItIsFirstActiveAndEnabled)
{
    // Two components, a then b, on two objects under one parent; both kept from starting for three frames.
    struct Waiting {
        // Declared ahead of the runtime because members are destroyed in reverse order and the
        // runtime's teardown still writes here.
        std::vector<std::string> journal;
        TestRuntime t;
        engine::SceneObject* parent { nullptr };
        engine::SceneObject* first { nullptr };
        Journal* a { nullptr };
        Journal* b { nullptr };
    };
    struct Case {
        char const* what;
        // Applied right after both components are added; it must keep them from starting until
        // release is called three frames later.
        std::function<void(Waiting&)> hold;
        std::function<void(Waiting&)> release;
        std::vector<std::string> journal; // from the release through two frames
    };
    auto disable = [](Waiting& w) {
        w.a->SetEnabled(false);
        w.b->SetEnabled(false);
    };
    Case const cases[] = {
        { "one enabled after frames of waiting", disable, [](Waiting& w) { w.a->SetEnabled(true); },
            { "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate" } },
        { "both enabled, the later one first: they start in the order they were added", disable,
            [](Waiting& w) {
                // The order of these two calls shows only in the OnEnable entries. Start, Update
                // and LateUpdate follow the order of adding, a before b.
                w.b->SetEnabled(true);
                w.a->SetEnabled(true);
            },
            { "b:OnEnable", "a:OnEnable", "a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "a:Update", "b:Update",
                "a:LateUpdate", "b:LateUpdate" } },
        { "their parent activated", [](Waiting& w) { w.parent->SetActive(false); }, [](Waiting& w) { w.parent->SetActive(true); },
            { "a:OnEnable", "b:OnEnable", "a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "a:Update", "b:Update",
                "a:LateUpdate", "b:LateUpdate" } },
        { "one enabled by the start of one checked before it: in the same frame", disable,
            [](Waiting& w) {
                // The pointer is copied into the closure, which runs later, inside the frame.
                // Since a is checked before b, b is already enabled when its own turn comes, so it
                // starts and updates in this same frame.
                w.a->onStart = [b = w.b] { b->SetEnabled(true); };
                w.a->SetEnabled(true);
            },
            { "a:OnEnable", "a:Start", "b:OnEnable", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "a:Update", "b:Update",
                "a:LateUpdate", "b:LateUpdate" } },
        { "one enabled by the start of one checked after it: in the next frame", disable,
            [](Waiting& w) {
                // Here a's turn has passed when b's Start enables it. OnEnable is recorded at
                // once, but a gets neither Start nor Update until the second frame, where it again
                // runs ahead of b.
                w.b->onStart = [a = w.a] { a->SetEnabled(true); };
                w.b->SetEnabled(true);
            },
            { "b:OnEnable", "b:Start", "a:OnEnable", "b:Update", "b:LateUpdate", "a:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate" } },
        { "one destroyed while waiting, then the other enabled", disable,
            [](Waiting& w) {
                // Already disabled, a gets OnDestroy without another OnDisable. From here on w.a
                // and w.first dangle, so nothing may use them in this case.
                w.t.Scene().DestroyImmediate(*w.first);
                w.b->SetEnabled(true);
            },
            { "a:OnDestroy", "b:OnEnable", "b:Start", "b:Update", "b:LateUpdate", "b:Update", "b:LateUpdate" } },
        { "enabled and disabled again between two frames: still waiting", disable,
            [](Waiting& w) {
                // No frame runs between the two calls, so a stays unstarted and the two frames
                // after the release add no entries.
                w.a->SetEnabled(true);
                w.a->SetEnabled(false);
            },
            { "a:OnEnable", "a:OnDisable" } },
    };
    for (auto const& c : cases) {
        // A fresh runtime for each case, so no waiting component carries over into the next one.
        Waiting w;
        w.parent = &w.t.Scene().CreateObject("Parent");
        w.first = &w.t.Scene().CreateObject("First", &w.parent->GetTransform());
        auto& second = w.t.Scene().CreateObject("Second", &w.parent->GetTransform());
        w.a = &AddJournal(*w.first, w.journal, "a");
        w.b = &AddJournal(second, w.journal, "b");
        c.hold(w);
        w.t.Step(3);
        // Drops the entries from setup and hold; the expected lists begin with the release.
        w.journal.clear();
        c.release(w);
        w.t.Step(2);
        EXPECT_EQ(w.journal, c.journal) << c.what;
        w.journal.clear();
        // Only the last case ends in this entry. The check also keeps the code below away from the
        // case in which a has been destroyed.
        if (c.journal.back() != "a:OnDisable")
            continue;
        // One still waiting starts once it is enabled for good.
        w.a->SetEnabled(true);
        w.t.Step();
        EXPECT_EQ(w.journal, (std::vector<std::string> { "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate" })) << c.what;
    }
}

TEST(Lifecycle, ExecutionOrderDecidesWhoUpdatesFirst)
{
    struct Early : Journal {
        // Lower values go first: -10 puts this component ahead of the plain Journal although it is
        // added after it.
        int ExecutionOrder() const override { return -10; }
    };
    std::vector<std::string> journal;
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Probe");
    AddJournal(object, journal, "late");
    // Built by hand because AddJournal creates plain Journal components only; journal and name are
    // again set before the component is added.
    auto early = std::make_unique<Early>();
    early->journal = &journal;
    early->name = "early";
    object.AddComponent(std::move(early));
    t.Step();
    // Discards the creation and first-frame entries so that only the order within an ordinary
    // frame is compared.
    journal.clear();
    t.Step();
    EXPECT_EQ(journal, (std::vector<std::string> { "early:Update", "late:Update", "early:LateUpdate", "late:LateUpdate" }))
        << "LateUpdate follows the same order";
}

TEST(Lifecycle, ImmediateDestroyDuringUpdateIsSkippedNotCalled)
{
    // One component destroys its neighbour's object in the middle of the update walk.
    struct Killer : engine::Component {
        // Turns empty once the object is destroyed, so a later Update finds nothing and does not
        // destroy it twice.
        engine::Ref<engine::SceneObject> victim;
        void Update() override
        {
            if (auto* v = victim.Get())
                GetSceneObject().GetScene().DestroyImmediate(*v);
        }
    };
    std::vector<std::string> journal;
    TestRuntime t;
    auto& killerObject = t.Scene().CreateObject("Killer");
    // Added before the victim's component, so its Update comes first and the victim is gone before
    // its own turn.
    auto& killer = killerObject.AddComponent<Killer>();
    auto& victim = t.Scene().CreateObject("Victim");
    AddJournal(victim, journal, "v");
    killer.victim = &victim;
    engine::Ref<engine::SceneObject> handle(&victim);
    t.Step();
    EXPECT_FALSE(handle);
    // v:Start is present because the frame's starts come before its updates. The destroy then
    // falls between the two, so v:Update and v:LateUpdate never appear.
    EXPECT_EQ(journal, (std::vector<std::string> { "v:Awake", "v:OnEnable", "v:Start", "v:OnDisable", "v:OnDestroy" }));
}

TEST(Lifecycle, HandlesTurnEmptyAtTheEndOfTheFrameOfADeferredDestroy)
{
    TestRuntime t;
    auto& parent = t.Scene().CreateObject("Parent");
    auto& child = t.Scene().CreateObject("Child", &parent.GetTransform());
    auto& component = child.AddComponent<engine::Component>();
    engine::Ref<engine::SceneObject> parentRef(&parent);
    engine::Ref<engine::SceneObject> childRef(&child);
    engine::Ref<engine::Component> componentRef(&component);

    // Destroying the parent takes the child and the child's component with it, though only the
    // parent is named here.
    t.Scene().Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && componentRef) << "valid until the frame ends";
    EXPECT_TRUE(parent.IsDestroyPending());
    t.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(t.Scene().ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject)
{
    std::vector<std::string> journal;
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Probe");
    auto& probe = AddJournal(object, journal, "p");
    // The probe reference dangles after this call, so the checks go through the object and the
    // journal.
    t.Scene().DestroyImmediate(probe);
    EXPECT_EQ(object.GetComponent<Journal>(), nullptr);
    EXPECT_EQ(journal.back(), "p:OnDestroy");
    t.Step();
    EXPECT_EQ(journal.back(), "p:OnDestroy") << "a destroyed component gets no more calls";
}

TEST(Lifecycle, FocusAndQuitReachEveryLiveComponent)
{
    std::vector<std::string> journal;
    TestRuntime t;
    AddJournal(t.Scene().CreateObject("A"), journal, "a");
    auto& hidden = t.Scene().CreateObject("B");
    AddJournal(hidden, journal, "b");
    // Switched off only after its component has woken, so b is an existing component on an
    // inactive object; it hears neither the focus change nor the quit.
    hidden.SetActive(false);
    t.Step();
    journal.clear();

    t.Platform().SetFocus(false);
    t.Step();
    // Searched for rather than compared as a whole, because the same frame also records a's
    // updates.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a:Blur"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "b:Blur"), journal.end()) << "inactive objects hear no focus";

    journal.clear();
    // Reaches the components within the call, without a Step, so the journal holds exactly one
    // entry.
    t.Runtime().SendQuit();
    EXPECT_EQ(journal, (std::vector<std::string> { "a:Quit" }));
}

TEST(Lifecycle, EventHandlersOfDestroyedObjectsAreSkipped)
{
    struct Listener : engine::Component {
        int calls { 0 };
        void OnRaise() { ++calls; }
    };
    TestRuntime t;
    engine::Event<void()> event;
    auto& object = t.Scene().CreateObject("Listener");
    auto& listener = object.AddComponent<Listener>();
    // The event notices when its target is destroyed: its count falls to 0 without any explicit
    // removal.
    event.Add(&listener, &Listener::OnRaise);
    event.Raise();
    EXPECT_EQ(listener.calls, 1);
    t.Scene().DestroyImmediate(object);
    EXPECT_EQ(event.Count(), 0u);
    event.Raise(); // would touch freed memory if the handler still ran
}

}
