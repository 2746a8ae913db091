/*
 * Keeps an object's activity in step with its own flag and its parent's, and turns changes of it
 * into Awake, OnEnable and OnDisable. SetActive and the scene's linking code lead to
 * RefreshActiveInHierarchy, which notifies this object's components and then goes down to the
 * children. The flags m_Awoken and m_EnableCalled on each component keep Awake to a single call
 * and OnEnable and OnDisable in pairs.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"
#include "engine/core/StateChanges.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, bool rect)
    : m_Scene(&scene)
    , m_Name(std::move(name))
    , m_IsRect(rect)
{
    // GetRectTransform casts on the strength of m_IsRect alone, so the type made here must agree
    // with it.
    if (rect)
        m_Transform = std::make_unique<RectTransform>();
    else
        m_Transform = std::make_unique<Transform>();
    m_Transform->m_Owner = this;
}

SceneObject::~SceneObject()
{
    // Children first, then components, then the transform: a component's destructor may still look at
    // its own object, never at a child.
    m_Children.clear();
    // Lookups hold raw pointers, so they go before the components do, and again afterwards in case
    // a component's destructor asked for one.
    ForgetComponentLookups();
    m_Components.clear();
    ForgetComponentLookups();
    m_Transform.reset();
}

bool SceneObject::ParentActive() const
{
    if (m_Detached)
        return false;
    return m_Parent ? m_Parent->m_ActiveInHierarchy : true;
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

// For an object whose parent places no children, the ancestors' subtree and content counts rise
// but their layout counts stay. Its own content count stays in either case.
void SceneObject::MarkPlaceChanged()
{
    ++m_SubtreeChanges;
    ++m_LayoutChanges;
    SceneObject* const parent = m_Parent;
    bool placed = false;
    if (parent)
        for (auto const& component : parent->m_Components)
            if (!component->m_Destroyed && component->PlacesChildren()) {
                placed = true;
                break;
            }
    for (SceneObject* o = parent; o; o = o->m_Parent) {
        ++o->m_SubtreeChanges;
        ++o->m_ContentChanges;
        if (placed)
            ++o->m_LayoutChanges;
    }
}

void SceneObject::RefreshActiveInHierarchy()
{
    bool const now = m_ActiveSelf && ParentActive();
    if (now == m_ActiveInHierarchy)
        return;
    // Stored before the callbacks, so they see the new state and a nested SetActive compares
    // against it.
    m_ActiveInHierarchy = now;
    MarkStateChanged();
    if (now)
        OnBecameActive();
    else
        OnBecameInactive();

    std::vector<Ref<SceneObject>> children;
    children.reserve(m_Children.size());
    for (auto const& child : m_Children)
        children.emplace_back(child.get());
    // Children moved away by a callback are skipped. One switched off itself sees no change, which
    // ends the descent there.
    for (auto const& child : children)
        if (SceneObject* c = child.Get(); c && c->m_Parent == this)
            c->RefreshActiveInHierarchy();
}

std::vector<Ref<Component>> SceneObject::ComponentHandles() const
{
    std::vector<Ref<Component>> handles;
    handles.reserve(m_Components.size());
    for (auto const& component : m_Components)
        handles.emplace_back(component.get());
    return handles;
}

void SceneObject::OnBecameActive()
{
    for (auto const& ref : ComponentHandles()) {
        Component* c = ref.Get();
        if (!c || c->m_Destroyed || !m_ActiveInHierarchy)
            continue;
        if (!c->m_Awoken) {
            c->m_Awoken = true;
            m_Scene->Register(*c);
            c->Awake();
        }
        // Awake may have destroyed or disabled the component or deactivated the object, so
        // everything is tested again, the Ref first.
        if (ref.Get() && !c->m_Destroyed && m_ActiveInHierarchy && c->m_Enabled && !c->m_EnableCalled) {
            c->m_EnableCalled = true;
            if (c->m_StartWaiting)
                m_Scene->WakeStart(*c);
            c->OnEnable();
        }
    }
}

void SceneObject::OnBecameInactive()
{
    for (auto const& ref : ComponentHandles()) {
        Component* c = ref.Get();
        if (!c)
            continue;
        c->StopAllRoutines();
        if (c->m_EnableCalled) {
            c->m_EnableCalled = false;
            c->OnDisable();
        }
    }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    ref.m_Owner = this;
    m_Components.push_back(std::move(component));
    ForgetComponentLookups();
    MarkStateChanged();
    // On an inactive object Awake is left to OnBecameActive. No WakeStart is needed here, as
    // Register has just queued the component.
    if (m_ActiveInHierarchy) {
        ref.m_Awoken = true;
        m_Scene->Register(ref);
        Ref<Component> alive(&ref);
        ref.Awake();
        if (alive && !ref.m_Destroyed && m_ActiveInHierarchy && ref.m_Enabled && !ref.m_EnableCalled) {
            ref.m_EnableCalled = true;
            ref.OnEnable();
        }
    }
    return ref;
}

}
