/*
 * Turns polled pointer state into handler calls on scene objects. Each frame the current system
 * finds the object under the pointer, then updates hover, press, drag, release and scroll in that
 * order, all sharing one PointerEventData. Press picks the objects that own the gesture, Move may
 * hand it from the pressed object to the dragged one, and Release ends it. Objects are held across
 * frames through references that go null on destruction, since handlers may destroy anything.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StateChanges.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Contains(std::vector<SceneObject*> const& chain, SceneObject* object)
{
    return std::find(chain.begin(), chain.end(), object) != chain.end();
}

// Lists the object first and its root last. A null object gives an empty chain, which is how
// leaving everything makes the whole old chain exit.
std::vector<SceneObject*> ChainOf(SceneObject* object)
{
    std::vector<SceneObject*> chain;
    for (SceneObject* o = object; o; o = o->Parent())
        chain.push_back(o);
    return chain;
}

// The event systems of the running game that have woken and not been destroyed, so that finding the
// current one does not search the whole scene every frame.
struct EventSystems {
    std::vector<EventSystem*> live;
};

}

void EventSystem::Awake()
{
    Runtime::Current().Locals().Get<EventSystems>().live.push_back(this);
}

void EventSystem::OnDestroy()
{
    std::erase(Runtime::Current().Locals().Get<EventSystems>().live, this);
}

EventSystem* EventSystem::Current()
{
    if (!Runtime::HasCurrent())
        return nullptr;
    // The current one is the first on an active object in scene order. With one candidate (the usual
    // case) that is it; with several, scene order decides.
    EventSystem* only = nullptr;
    int candidates = 0;
    for (EventSystem* system : Runtime::Current().Locals().Get<EventSystems>().live) {
        if (system->GetSceneObject().ActiveInHierarchy()) {
            only = system;
            ++candidates;
        }
    }
    // With no active candidate this returns null, and no system then handles input.
    if (candidates <= 1)
        return only;
    return Runtime::Current().GetScene().FindObjectOfType<EventSystem>();
}

SceneObject* EventSystem::RaycastObject(Vec2 screenPoint) const
{
    auto const entries = CanvasTraversal::CollectForRaycast(GetSceneObject().GetScene());
    int const hit = CanvasTraversal::Raycast(entries, screenPoint);
    // A negative index means that nothing was hit.
    return hit < 0 ? nullptr : &entries[static_cast<std::size_t>(hit)].graphic->GetSceneObject();
}

SceneObject* EventSystem::HitUnderPointer(Vec2 position)
{
    HitCache& cache = m_HitCache;
    std::uint64_t const transforms = Transform::Generation();
    std::uint64_t const state = StateChanges::Generation();
    // A hit object that has gone since is no answer: test again.
    if (cache.valid && cache.position == position && cache.transforms == transforms && cache.state == state && cache.hitSomething == bool(cache.hit))
        return cache.hit.Get();
    SceneObject* hit = RaycastObject(position);
    cache = { true, position, transforms, state, Ref<SceneObject>(hit), hit != nullptr };
    return hit;
}

void EventSystem::Update()
{
    if (EventSystem::Current() != this)
        return;
    Vec2 const position = Input::PointerPosition();
    m_Pointer.delta = position - m_LastPosition;
    m_Pointer.position = position;
    m_Pointer.used = false;
    m_LastPosition = position;

    bool const down = Input::GetPointerDown();
    bool const up = Input::GetPointerUp();
    float const wheel = Input::ScrollDelta();
    SceneObject* hit = HitUnderPointer(position);

    UpdateHover(hit);
    // The press is handled before the release, so a down and an up that arrive in the same frame
    // still make a click.
    if (down && !m_Held)
        Press(hit);
    if (m_Held)
        Move(hit);
    // Tests afresh instead of reusing the earlier hit, because the hover, press and drag handlers
    // may have moved or removed objects since.
    if (up && m_Held)
        Release(RaycastObject(position));
    if (wheel != 0) {
        m_Pointer.scrollDelta = { 0, wheel };
        Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit), [&](IScrollHandler& h) { h.OnScroll(m_Pointer); });
        // Cleared so that later events do not carry an old scroll amount.
        m_Pointer.scrollDelta = {};
    }
}

void EventSystem::UpdateHover(SceneObject* hit)
{
    SceneObject* previous = m_Hovered.empty() ? nullptr : m_Hovered.front().Get();
    // A destroyed front object also reads as null. Without the second test, moving from it to
    // empty space would look like no change, and its surviving ancestors would never get their
    // exit.
    if (previous == hit && !(m_Hovered.size() > 0 && !m_Hovered.front()))
        return;
    std::vector<SceneObject*> const next = ChainOf(hit);
    std::vector<SceneObject*> old;
    for (auto& ref : m_Hovered)
        if (SceneObject* o = ref.Get())
            old.push_back(o);
    // Exits run from the innermost object outwards and enters from the outermost inwards. Shared
    // ancestors get neither: moving between two buttons in one panel leaves the panel entered.
    for (SceneObject* o : old)
        if (!Contains(next, o))
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(m_Pointer); });
    // Set between the two loops, so exit handlers still see the old object and enter handlers the
    // new one.
    m_Pointer.pointerEnter = Ref<SceneObject>(hit);
    for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (!Contains(old, *it))
            Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(m_Pointer); });
    m_Hovered.clear();
    for (SceneObject* o : next)
        m_Hovered.emplace_back(o);
}

void EventSystem::Press(SceneObject* hit)
{
    m_Held = true;
    m_Pointer.pressPosition = m_Pointer.position;
    m_Pointer.eligibleForClick = true;
    m_Pointer.dragging = false;
    m_Pointer.delta = {};

    SceneObject* pressed = FindHandler<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(m_Pointer); });
    // Something that only wants clicks still takes the press.
    if (!pressed)
        pressed = FindHandler<IPointerClickHandler>(hit);
    m_Pointer.pointerPress = Ref<SceneObject>(pressed);

    // Searched apart from the press, so a button can own the press while a list above it in the
    // hierarchy owns a possible drag.
    SceneObject* drag = FindHandler<IDragHandler>(hit);
    m_Pointer.pointerDrag = Ref<SceneObject>(drag);
    Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(m_Pointer); });
}

void EventSystem::Move(SceneObject*)
{
    SceneObject* drag = m_Pointer.pointerDrag.Get();
    if (!drag)
        return;
    if (!m_Pointer.dragging) {
        Vec2 const moved = m_Pointer.position - m_Pointer.pressPosition;
        // The threshold grows with screen height: the default 10 means 20 pixels at a height of
        // 2160, and never falls below 5 on small screens. Without a platform the scale is 1.
        float const screenScale = [] {
            Platform* platform = Runtime::Current().GetPlatform();
            return platform ? std::max(platform->ScreenSize().y / 1080.f, 0.5f) : 1.f;
        }();
        if (std::hypot(moved.x, moved.y) < m_DragThreshold * screenScale)
            return;
        m_Pointer.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(m_Pointer); });
        // The drag takes the gesture: a button under a list being dragged is released and never clicked.
        if (SceneObject* pressed = m_Pointer.pointerPress.Get(); pressed && pressed != drag) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(m_Pointer); });
            m_Pointer.pointerPress = {};
        }
        m_Pointer.eligibleForClick = false;
    }
    // The target is fetched again because the begin-drag or pointer-up handler may have destroyed
    // it. Once a drag is on, OnDrag comes every frame, even with the pointer still.
    if (m_Pointer.delta.x != 0 || m_Pointer.delta.y != 0 || m_Pointer.dragging)
        if (SceneObject* target = m_Pointer.pointerDrag.Get())
            Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(m_Pointer); });
}

void EventSystem::Release(SceneObject* hit)
{
    m_Held = false;
    SceneObject* pressed = m_Pointer.pointerPress.Get();
    // The up goes to whatever took the press, wherever the pointer is now; only the click needs
    // the release to be over the same object.
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(m_Pointer); });
    SceneObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    if (pressed && pressed == clickTarget && m_Pointer.eligibleForClick) {
        ++m_Pointer.clickCount;
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(m_Pointer); });
    }
    // Sent while dragging is still true and before the references are cleared, so the handler sees
    // the whole gesture.
    if (m_Pointer.dragging)
        Execute<IEndDragHandler>(m_Pointer.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(m_Pointer); });
    m_Pointer.dragging = false;
    m_Pointer.eligibleForClick = false;
    m_Pointer.pointerPress = {};
    m_Pointer.pointerDrag = {};
}

}
