/*
 * Owns the tree of objects and drives component callbacks through it. An object is built, linked
 * below a parent or among the roots, then refreshed, which wakes its components and registers them
 * in the call lists and the start queue. A frame runs RunStarts, RunUpdate, RunLateUpdate and
 * ProcessDestroyQueue in that order. Callbacks may create, disable or destroy things while a walk
 * is under way, so the walks use snapshots of Refs, or a call list that sets additions aside and
 * blanks removals. Destruction notifies the subtree, unlinks the object and then frees it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateChanges.h"

#include <algorithm>

namespace engine {

Scene::Scene(Runtime& runtime)
    : m_Runtime(runtime)
{
}

// The loop asks for the last root afresh each time, because OnDisable and OnDestroy may themselves
// add or remove roots. Detached trees go last and without callbacks, as nothing on them has woken.
Scene::~Scene()
{
    m_TearingDown = true;
    // Everything gets its OnDisable and OnDestroy, as when the application ends.
    while (!m_Roots.empty())
        DestroyObjectNow(*m_Roots.back());
    m_Detached.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent, bool rect)
{
    // The constructor is private and open to friends such as Scene; std::make_unique could not
    // call it.
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), rect));
    SceneObject& ref = *object;
    SceneObject* parentObject = parent ? &parent->GetSceneObject() : nullptr;
    // Linking must come before the refresh, which reads the parent's activity: below an inactive
    // parent the new object stays inactive and nothing wakes.
    Link(std::move(object), parentObject);
    ref.RefreshActiveInHierarchy();
    return ref;
}

SceneObject& Scene::CreateDetached(std::string name, bool rect)
{
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), rect));
    // Makes ParentActive answer false, so that even SetActive on this root wakes nothing until
    // Attach clears the flag.
    object->m_Detached = true;
    SceneObject& ref = *object;
    m_Detached.push_back(std::move(object));
    return ref;
}

// Only the root of a detached tree carries m_Detached. A child stays asleep because it is not
// refreshed here; the refresh in Attach reaches it later, from the root down.
SceneObject& Scene::CreateDetachedChild(SceneObject& parent, std::string name, bool rect)
{
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), rect));
    SceneObject& ref = *object;
    object->m_Parent = &parent;
    parent.m_Children.push_back(std::move(object));
    Transform::MarkChanged();
    parent.MarkSubtreeChanged();
    return ref;
}

// Does nothing for an object that is not a detached root. The flag is cleared and the tree linked
// before the refresh, which would otherwise find the object inactive and wake nothing.
void Scene::Attach(SceneObject& detachedRoot, Transform* parent)
{
    auto it = std::find_if(m_Detached.begin(), m_Detached.end(), [&](auto const& o) { return o.get() == &detachedRoot; });
    if (it == m_Detached.end())
        return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    m_Detached.erase(it);
    owned->m_Detached = false;
    Link(std::move(owned), parent ? &parent->GetSceneObject() : nullptr);
    detachedRoot.RefreshActiveInHierarchy();
}

// Frees the tree without OnDisable or OnDestroy, since its components never had Awake or OnEnable.
void Scene::DiscardDetached(SceneObject& detachedRoot)
{
    std::erase_if(m_Detached, [&](auto const& o) { return o.get() == &detachedRoot; });
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject& object)
{
    if (object.m_Parent)
        return object.m_Parent->m_Children;
    if (object.m_Detached)
        return m_Detached;
    return m_Roots;
}

// Hands ownership to the caller, leaving the object without a parent. The object must be in the
// list SiblingsOf picks, as the search result is used untested.
std::unique_ptr<SceneObject> Scene::Unlink(SceneObject& object)
{
    auto& siblings = SiblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto const& o) { return o.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    // The old ancestors are counted while m_Parent still leads to them; once it is null, the later
    // call on the object counts the object alone.
    if (object.m_Parent)
        object.m_Parent->MarkSubtreeChanged();
    object.m_Parent = nullptr;
    object.m_Detached = false;
    Transform::MarkChanged();
    object.MarkSubtreeChanged();
    return owned;
}

void Scene::Link(std::unique_ptr<SceneObject> object, SceneObject* parent, int index)
{
    // The parent is set first so that MarkSubtreeChanged climbs through the new ancestors too.
    object->m_Parent = parent;
    Transform::MarkChanged();
    object->MarkSubtreeChanged();
    auto& siblings = parent ? parent->m_Children : m_Roots;
    // A negative index, as in the default, or one past the end appends. With three siblings, 1
    // inserts before the second and 7 appends.
    if (index < 0 || index > static_cast<int>(siblings.size()))
        siblings.push_back(std::move(object));
    else
        siblings.insert(siblings.begin() + index, std::move(object));
}

// A copy, so the caller may change the root list while walking it. The pointers do not own or
// track the objects.
std::vector<SceneObject*> Scene::Roots() const
{
    std::vector<SceneObject*> roots;
    roots.reserve(m_Roots.size());
    for (auto const& root : m_Roots)
        roots.push_back(root.get());
    return roots;
}

int Scene::RootIndexOf(SceneObject const& object) const
{
    for (std::size_t i = 0; i < m_Roots.size(); ++i)
        if (m_Roots[i].get() == &object)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Depth first, parent before children. An inactive object ends the search of its whole subtree,
// since nothing below it can be active in the hierarchy.
SceneObject* FindTagged(SceneObject& object, std::string_view tag)
{
    if (!object.ActiveInHierarchy())
        return nullptr;
    if (object.CompareTag(tag))
        return &object;
    for (auto const& child : object.Children())
        if (SceneObject* found = FindTagged(*child, tag))
            return found;
    return nullptr;
}

}

SceneObject* Scene::FindWithTag(std::string_view tag) const
{
    for (auto const& root : m_Roots)
        if (SceneObject* found = FindTagged(*root, tag))
            return found;
    return nullptr;
}

// For "Canvas/Popup" the slash is at 6: roots named "Canvas" are tried and "Popup" is looked up
// below each. Without a slash, substr takes the whole path and the first root of that name is
// returned. If the rest is not found under one root, the next of the same name is tried. Activity
// is not tested.
SceneObject* Scene::Find(std::string_view path) const
{
    auto const slash = path.find('/');
    std::string_view const rootName = path.substr(0, slash);
    for (auto const& root : m_Roots) {
        if (root->Name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1)))
            return &t->GetSceneObject();
    }
    return nullptr;
}

// The doomed roots are gathered first because destroying edits m_Roots, and a callback may destroy
// another root on the list. Only the root's own persistent flag counts; its children share its
// fate.
void Scene::UnloadNonPersistent()
{
    std::vector<Ref<SceneObject>> doomed;
    for (auto const& root : m_Roots)
        if (!root->IsPersistent())
            doomed.emplace_back(root.get());
    for (auto const& ref : doomed)
        if (SceneObject* o = ref.Get())
            DestroyObjectNow(*o);
}

// Counts inactive objects too, but not detached trees. The lambda receives itself as an argument
// in order to recurse.
std::size_t Scene::ObjectCount() const
{
    std::size_t count = 0;
    auto countTree = [&](auto& self, SceneObject const& o) -> void {
        ++count;
        for (auto const& child : o.Children())
            self(self, *child);
    };
    for (auto const& root : m_Roots)
        countTree(countTree, *root);
    return count;
}

// ---- call lists ----

void Scene::Register(Component& component)
{
    // Callers set m_Awoken first and register just before Awake, so a component enters the lists
    // once in its life.
    if (component.m_Hooks & Component::kUpdateHook)
        AddTo(m_Updates, component);
    if (component.m_Hooks & Component::kLateUpdateHook)
        AddTo(m_LateUpdates, component);
    QueueStart(component);
}

// The start queues need no cleaning here: they hold Refs, and RunStarts passes over destroyed
// components.
void Scene::Unregister(Component& component)
{
    RemoveFrom(m_Updates, component);
    RemoveFrom(m_LateUpdates, component);
}

void Scene::QueueStart(Component& component)
{
    m_PendingStarts.emplace_back(&component);
}

void Scene::AddTo(CallList& list, Component& component)
{
    // Inserting now would shift the entries under RunList's index, or move the vector's storage.
    // The component joins when the walk ends.
    if (list.iterating) {
        list.pending.push_back(&component);
        return;
    }
    int const order = component.ExecutionOrder();
    // upper_bound places a component after those of equal order, so equals run in order of
    // registration: adding order 0 to 0, 0, 10 gives index 2.
    auto it = std::upper_bound(list.entries.begin(), list.entries.end(), order,
        [](int o, Component const* c) { return c && o < c->ExecutionOrder(); });
    // Tombstones (null) carry no order; an ordered insert past them is still stable for live entries.
    list.entries.insert(it, &component);
}

void Scene::RemoveFrom(CallList& list, Component& component)
{
    // Both vectors hold raw pointers, so a dying component must leave pending as well. During a
    // walk its entry is blanked rather than erased, which keeps the other indices in place.
    std::erase(list.pending, &component);
    auto it = std::find(list.entries.begin(), list.entries.end(), &component);
    if (it == list.entries.end())
        return;
    if (list.iterating) {
        *it = nullptr;
        list.dirty = true;
    } else {
        list.entries.erase(it);
    }
}

// Expects iterating to be false already, or AddTo would put everything back into pending. Blanks
// are erased first, so the ordered inserts see live entries only.
void Scene::MergePending(CallList& list)
{
    if (list.dirty) {
        std::erase(list.entries, nullptr);
        list.dirty = false;
    }
    auto pending = std::move(list.pending);
    list.pending.clear();
    for (Component* c : pending)
        AddTo(list, *c);
}

template<typename Call>
void Scene::RunList(CallList& list, std::uint8_t hook, Call call)
{
    list.iterating = true;
    std::size_t const count = list.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.entries[i];
        if (!c)
            continue;
        // A component whose hook bit has been cleared since it was registered leaves this list for
        // good.
        if (!(c->m_Hooks & hook)) {
            list.entries[i] = nullptr;
            list.dirty = true;
            continue;
        }
        // No Update or LateUpdate comes before Start has been entered. A component that is merely
        // inactive keeps its entry.
        if (c->m_Started && c->IsActiveAndEnabled())
            call(*c);
    }
    list.iterating = false;
    MergePending(list);
}

void Scene::WakeStart(Component& component)
{
    // m_StartWoken keeps a component that is toggled several times from being queued twice.
    if (!component.m_StartWaiting || component.m_StartWoken)
        return;
    component.m_StartWoken = true;
    // With the cursor at 3, waking order 5 inserts it into this pass, while waking order 2 leaves
    // it for the next one.
    if (m_InWaitPass && component.m_StartOrder > m_WaitCursor) {
        // Woken ahead of the pass's place among the waiting ones: checked in this pass, as a walk of them
        // all would have reached it still.
        std::pair<std::int64_t, Ref<Component>> entry { component.m_StartOrder, Ref<Component>(&component) };
        auto it = std::upper_bound(m_WaitPass.begin(), m_WaitPass.end(), entry.first, [](std::int64_t order, auto const& e) { return order < e.first; });
        m_WaitPass.insert(it, std::move(entry));
        return;
    }
    m_WokenStarts.emplace_back(&component);
}

void Scene::RunStarts()
{
    if (m_PendingStarts.empty() && m_WokenStarts.empty())
        return;
    auto pending = std::move(m_PendingStarts);
    m_PendingStarts.clear();
    std::size_t const early = std::min(m_EarlyStarts, pending.size());
    // Starts the component if it is active and enabled; true when it has to wait.
    auto start = [](Component* c) {
        if (!c || c->m_Destroyed || c->m_Started)
            return false;
        if (!c->IsActiveAndEnabled())
            return true;
        // Set before the call, so that nothing reached from Start can start the component again.
        c->m_Started = true;
        c->Start();
        return false;
    };

    // First those registered during the last pass, then the waiting ones that were woken, in their order,
    // then those registered after the last pass. Those that stay inactive wait in the same order.
    std::vector<Component*> earlyWaits;
    for (std::size_t i = 0; i < early; ++i)
        if (Component* c = pending[i].Get(); start(c))
            earlyWaits.push_back(c);
    // The front moves down by the size of the group, which keeps its inner order: from 0, two
    // early waits get -2 and -1, and a single one in a later pass gets -3.
    m_WaitFront -= static_cast<std::int64_t>(earlyWaits.size());
    for (std::size_t k = 0; k < earlyWaits.size(); ++k) {
        earlyWaits[k]->m_StartWaiting = true;
        earlyWaits[k]->m_StartOrder = m_WaitFront + static_cast<std::int64_t>(k);
    }

    auto woken = std::move(m_WokenStarts);
    m_WokenStarts.clear();
    m_WaitPass.clear();
    for (auto& ref : woken)
        if (Component* c = ref.Get())
            m_WaitPass.emplace_back(c->m_StartOrder, std::move(ref));
    std::sort(m_WaitPass.begin(), m_WaitPass.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    m_InWaitPass = true;
    // Walked by index because Start may wake others, and WakeStart then inserts into this vector.
    // Such entries have an order above the cursor, so they land after i.
    for (std::size_t i = 0; i < m_WaitPass.size(); ++i) {
        m_WaitCursor = m_WaitPass[i].first;
        Component* c = m_WaitPass[i].second.Get();
        if (!c)
            continue;
        // Cleared before the check, so a component that must go on waiting can be woken again.
        c->m_StartWoken = false;
        if (start(c))
            continue;
        c->m_StartWaiting = false;
    }
    m_InWaitPass = false;
    m_WaitPass.clear();

    for (std::size_t i = early; i < pending.size(); ++i)
        if (Component* c = pending[i].Get(); start(c)) {
            c->m_StartWaiting = true;
            c->m_StartOrder = ++m_WaitBack;
        }
    // Whatever is queued now came from callbacks in this pass. If that is 2 and 3 more follow
    // before the next pass, those 2 are checked before the woken ones and the 3 after them.
    m_EarlyStarts = m_PendingStarts.size();
}

void Scene::RunUpdate()
{
    RunList(m_Updates, Component::kUpdateHook, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate()
{
    RunList(m_LateUpdates, Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
}

// Collects first and calls afterwards, so callbacks may reshape the tree. A component destroyed by
// an earlier call is skipped through its Ref; one merely disabled meanwhile is still called.
void Scene::BroadcastToLive(void (*call)(Component&, bool), bool argument)
{
    std::vector<Ref<Component>> all;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        if (!o.ActiveInHierarchy())
            return;
        for (auto const& component : o.Components())
            if (component->m_Enabled && !component->m_Destroyed)
                all.emplace_back(component.get());
        for (auto const& child : o.Children())
            self(self, *child);
    };
    for (auto const& root : m_Roots)
        collect(collect, *root);
    for (auto const& ref : all)
        if (Component* c = ref.Get())
            call(*c, argument);
}

void Scene::BroadcastFocus(bool hasFocus)
{
    BroadcastToLive([](Component& c, bool focus) { c.OnApplicationFocus(focus); }, hasFocus);
}

void Scene::BroadcastQuit()
{
    BroadcastToLive([](Component& c, bool) { c.OnApplicationQuit(); }, false);
}

// ---- destruction ----

void Scene::Destroy(SceneObject& object)
{
    if (object.IsDestroyPending())
        return;
    object.MarkDestroyPending();
    m_DestroyQueue.emplace_back(&object);
}

void Scene::Destroy(Component& component)
{
    if (component.IsDestroyPending())
        return;
    // The transform is held apart from the component list and must last as long as its object.
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object");
        return;
    }
    component.MarkDestroyPending();
    component.GetSceneObject().MarkStateChanged();
    m_DestroyQueue.emplace_back(&component);
}

void Scene::DestroyImmediate(SceneObject& object)
{
    DestroyObjectNow(object);
}

void Scene::DestroyImmediate(Component& component)
{
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object");
        return;
    }
    DestroyComponentNow(component);
}

// Callbacks may queue further destroys, so batches are taken until none is left. A Ref is null
// when an earlier entry, such as the object's parent, already took it along.
void Scene::ProcessDestroyQueue()
{
    while (!m_DestroyQueue.empty()) {
        auto queue = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        for (auto const& ref : queue) {
            Object* o = ref.Get();
            if (!o)
                continue;
            if (auto* object = dynamic_cast<SceneObject*>(o))
                DestroyObjectNow(*object);
            else if (auto* component = dynamic_cast<Component*>(o))
                DestroyComponentNow(*component);
        }
    }
}

// On each object, OnDisable reaches all components before the first OnDestroy, and the object is
// done before its children. Nothing is freed here.
void Scene::NotifyDestroySubtree(SceneObject& object)
{
    Ref<SceneObject> alive(&object);
    std::vector<Ref<Component>> const components = object.ComponentHandles();
    for (auto const& ref : components) {
        Component* c = ref.Get();
        if (!c || c->m_Destroyed)
            continue;
        c->StopAllRoutines();
        if (c->m_EnableCalled) {
            c->m_EnableCalled = false;
            c->OnDisable();
        }
    }
    for (auto const& ref : components) {
        Component* c = ref.Get();
        if (!c || c->m_Destroyed)
            continue;
        // Set before OnDestroy, so that lookups no longer find the component and a nested destroy
        // of it returns at once.
        c->m_Destroyed = true;
        c->GetSceneObject().ForgetComponentLookups();
        c->GetSceneObject().MarkStateChanged();
        Unregister(*c);
        if (c->m_Awoken)
            c->OnDestroy();
    }
    if (!alive)
        return;
    std::vector<Ref<SceneObject>> children;
    for (auto const& child : object.m_Children)
        children.emplace_back(child.get());
    for (auto const& child : children)
        if (SceneObject* c = child.Get())
            NotifyDestroySubtree(*c);
}

void Scene::DestroyComponentNow(Component& component)
{
    if (component.m_Destroyed)
        return;
    Ref<Component> alive(&component);
    component.StopAllRoutines();
    if (component.m_EnableCalled) {
        component.m_EnableCalled = false;
        component.OnDisable();
    }
    // OnDisable may have destroyed this same component, which would then have had its OnDestroy
    // already.
    if (!alive || component.m_Destroyed)
        return;
    component.m_Destroyed = true;
    component.GetSceneObject().ForgetComponentLookups();
    component.GetSceneObject().MarkStateChanged();
    Unregister(component);
    if (component.m_Awoken)
        component.OnDestroy();
    if (!alive)
        return;
    SceneObject& owner = component.GetSceneObject();
    std::erase_if(owner.m_Components, [&](auto const& c) { return c.get() == &component; });
    owner.ForgetComponentLookups();
    owner.MarkStateChanged();
}

// Callbacks run while the tree is still whole. The object is then taken out of its list before it
// is freed, so its destructor does not run in the middle of a vector erase.
void Scene::DestroyObjectNow(SceneObject& object)
{
    Ref<SceneObject> alive(&object);
    NotifyDestroySubtree(object);
    if (!alive)
        return;
    auto owned = Unlink(object);
    owned.reset();
}

}
