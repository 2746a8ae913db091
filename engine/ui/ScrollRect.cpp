/*
 * Moves a content rectangle within a viewport from drags, the wheel, leftover speed and direct
 * position calls. Drag and wheel events place the content at once, while LateUpdate samples the
 * drag speed, then glides or springs the content after release. Both rely on CalculateOffset,
 * which measures in the viewport's space how far a proposed move would leave the content out of
 * place. Moves are reported through NotifyIfMoved, which compares with the last reported position,
 * so calling it repeatedly is harmless.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pixels of content movement per wheel notch at a sensitivity of 1.
constexpr float kWHEEL_STEP = 60;

// Turns an overshoot into the smaller distance the content is let past the edge, with the same
// sign. It grows ever more slowly and stays below the view size: in a view of 100, a pull of 100
// gives (1 - 1 / 1.55) * 100, about 35.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Moves current towards target like a critically damped spring, taking about smoothTime. The
// velocity is read and updated, so the caller must keep it between frames for the motion to stay
// smooth.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // Keeps omega finite when the elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float const omega = 2 / smoothTime;
    float const x = omega * deltaTime;
    float const exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float const change = current - target;
    float const temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // Never past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* viewport = m_Viewport.Get())
        return viewport;
    return GetRectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const
{
    RectTransform* viewport = Viewport();
    if (!viewport)
        return {};
    Rect const r = viewport->GetRect();
    return { r.Min(), r.Max() };
}

ScrollRect::Bounds ScrollRect::ContentBounds() const
{
    RectTransform* content = m_Content.Get();
    RectTransform* viewport = Viewport();
    if (!content || !viewport)
        return {};
    // Takes content coordinates to world and then into the viewport's space, where ViewBounds
    // measures too, so the two can be compared directly.
    Affine2 const toView = viewport->LocalToWorld().Inverse() * content->LocalToWorld();
    Rect const r = content->GetRect();
    Vec2 const corners[4] = { toView.Apply(r.Min()), toView.Apply({ r.x, r.y + r.height }), toView.Apply(r.Max()), toView.Apply({ r.x + r.width, r.y }) };
    Bounds b { corners[0], corners[0] };
    // The box around all four corners also holds for content that is rotated or mirrored against
    // the viewport.
    for (Vec2 c : corners) {
        b.min = { std::min(b.min.x, c.x), std::min(b.min.y, c.y) };
        b.max = { std::max(b.max.x, c.x), std::max(b.max.y, c.y) };
    }
    return b;
}

// The delta is a move not yet made: callers pass the wanted position minus the current one and add
// the result to the wanted position. An axis that cannot scroll gets zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const
{
    Vec2 offset {};
    if (m_MovementType == kMOVEMENT_TYPE::Unrestricted || !m_Content)
        return offset;
    Bounds const view = ViewBounds();
    Bounds content = ContentBounds();
    content.min += delta;
    content.max += delta;
    RectTransform const* c = m_Content.Get();
    for (int axis = 0; axis < 2; ++axis) {
        bool const enabled = axis == 0 ? m_Horizontal : m_Vertical;
        if (!enabled)
            continue;
        float const viewMin = axis == 0 ? view.min.x : view.min.y;
        float const viewMax = axis == 0 ? view.max.x : view.max.y;
        float const contentMin = axis == 0 ? content.min.x : content.min.y;
        float const contentMax = axis == 0 ? content.max.x : content.max.y;
        float value = 0;
        if (contentMax - contentMin < viewMax - viewMin) {
            // Content smaller than the view rests where its pivot puts it.
            float const pivot = axis == 0 ? c->Pivot().x : c->Pivot().y;
            // With a view from 0 to 100, content 40 wide at 10 and a pivot of 0.5, the free space
            // is 60, so the content belongs at 30 and the result is 20.
            value = viewMin + ((viewMax - viewMin) - (contentMax - contentMin)) * pivot - contentMin;
        } else if (contentMin > viewMin) {
            value = viewMin - contentMin;
        } else if (contentMax < viewMax) {
            value = viewMax - contentMax;
        }
        if (axis == 0)
            offset.x = value;
        else
            offset.y = value;
    }
    return offset;
}

Vec2 ScrollRect::ContentPosition() const
{
    RectTransform* content = m_Content.Get();
    return content ? content->AnchoredPosition() : Vec2 {};
}

void ScrollRect::SetContentPosition(Vec2 position)
{
    RectTransform* content = m_Content.Get();
    if (!content)
        return;
    Vec2 current = content->AnchoredPosition();
    // A locked axis keeps its current value, so drag, wheel and inertia can compute both axes
    // without checking.
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position == current)
        return;
    content->SetAnchoredPosition(position);
}

Vec2 ScrollRect::NormalizedPosition() const
{
    Bounds const view = ViewBounds();
    Bounds const content = ContentBounds();
    Vec2 result {};
    Vec2 const hidden = content.Size() - view.Size();
    // Hidden is the part that does not fit. Content of 300 in a view of 100 hides 200; with its
    // left edge 50 before the view's, the result is 0.25. Content pulled past an edge gives values
    // outside 0 to 1. If nothing is hidden there is no range to divide by, so the result is just 0
    // or 1.
    result.x = hidden.x > 0 ? (view.min.x - content.min.x) / hidden.x : (view.min.x > content.min.x ? 1.f : 0.f);
    result.y = hidden.y > 0 ? (view.min.y - content.min.y) / hidden.y : (view.min.y > content.min.y ? 1.f : 0.f);
    return result;
}

void ScrollRect::SetNormalizedAxis(int axis, float value)
{
    RectTransform* content = m_Content.Get();
    if (!content)
        return;
    Bounds const view = ViewBounds();
    Bounds const bounds = ContentBounds();
    float const hidden = axis == 0 ? bounds.Size().x - view.Size().x : bounds.Size().y - view.Size().y;
    float const contentMin = axis == 0 ? bounds.min.x : bounds.min.y;
    float const viewMin = axis == 0 ? view.min.x : view.min.y;
    // The reverse of NormalizedPosition: 0.25 of a hidden 200 puts the content's edge 50 before
    // the view's. The content is then moved by the difference, so its anchors and pivot do not
    // matter.
    float const wanted = viewMin - value * hidden;
    Vec2 position = content->AnchoredPosition();
    if (axis == 0)
        position.x += wanted - contentMin;
    else
        position.y += wanted - contentMin;
    // Set directly rather than through SetContentPosition, so this also works on an axis the user
    // cannot scroll.
    content->SetAnchoredPosition(position);
    m_Velocity = {};
    NotifyIfMoved();
}

void ScrollRect::SetNormalizedPosition(Vec2 position)
{
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

Vec2 ScrollRect::ScreenToView(Vec2 screenPoint) const
{
    RectTransform* viewport = Viewport();
    return viewport ? viewport->InverseTransformPoint(screenPoint) : screenPoint;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&)
{
    // A press stops the glide even if no drag follows.
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    if (!IsActiveAndEnabled())
        return;
    m_Dragging = true;
    // The drag is measured in the viewport's space from these two starting points.
    m_PointerStart = ScreenToView(data.position);
    m_ContentStart = ContentPosition();
    m_PreviousPosition = m_ContentStart;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (!m_Dragging || !IsActiveAndEnabled())
        return;
    Vec2 const pointer = ScreenToView(data.position);
    // Worked out from the start of the drag, not from the last event, so the resistance added
    // below does not build up from one event to the next.
    Vec2 position = m_ContentStart + (pointer - m_PointerStart);
    Vec2 const offset = CalculateOffset(position - ContentPosition());
    // This puts the content back at the edge. Clamped stops there; Elastic then lets it out again
    // by the reduced distance.
    position += offset;
    if (m_MovementType == kMOVEMENT_TYPE::Elastic) {
        Vec2 const viewSize = ViewBounds().Size();
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&)
{
    // The velocity is kept, for LateUpdate to carry on with.
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data)
{
    if (!IsActiveAndEnabled() || !m_Content)
        return;
    Vec2 delta = data.scrollDelta;
    // A wheel scrolls a list that only moves sideways sideways.
    if (m_Horizontal && !m_Vertical && delta.x == 0)
        delta = { delta.y, 0 };
    // Turning the wheel away from the player shows what lies above: the content moves down.
    Vec2 position = ContentPosition() + Vec2 { -delta.x, -delta.y } * (kWHEEL_STEP * m_ScrollSensitivity);
    // Elastic content stops at the edge here as well; the wheel does not stretch it.
    if (m_MovementType == kMOVEMENT_TYPE::Clamped || m_MovementType == kMOVEMENT_TYPE::Elastic)
        position += CalculateOffset(position - ContentPosition());
    m_Velocity = {};
    SetContentPosition(position);
    NotifyIfMoved();
}

void ScrollRect::LateUpdate()
{
    if (!m_Content)
        return;
    // Unscaled time, so scrolling does not depend on the game's time scale.
    float const dt = Runtime::Current().Clock().unscaledDeltaTime;
    Vec2 const offset = CalculateOffset({});
    if (!m_Dragging && dt > 0 && (offset.x != 0 || offset.y != 0 || m_Velocity.x != 0 || m_Velocity.y != 0)) {
        Vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? position.x : position.y;
            float& v = axis == 0 ? m_Velocity.x : m_Velocity.y;
            float& spring = axis == 0 ? m_SpringSpeed.x : m_SpringSpeed.y;
            float const o = axis == 0 ? offset.x : offset.y;
            // Out of place, the spring takes over from inertia, starting with the speed the
            // content already has.
            if (m_MovementType == kMOVEMENT_TYPE::Elastic && o != 0) {
                spring = v;
                p = SmoothDamp(p, p + o, spring, m_Elasticity, dt);
                v = std::abs(spring) < 1 ? 0 : spring;
                if (std::abs(o) < 0.5f) {
                    p += o;
                    v = 0;
                }
            } else if (m_Inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 1000 falls to 135. Below 1 it is cut to zero, since the
                // decay alone would never end.
                v *= std::pow(m_DecelerationRate, dt);
                if (std::abs(v) < 1)
                    v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (m_MovementType == kMOVEMENT_TYPE::Clamped) {
            Vec2 const back = CalculateOffset(position - ContentPosition());
            position += back;
        }
        SetContentPosition(position);
    }
    if (m_Dragging && m_Inertia && dt > 0) {
        Vec2 const position = ContentPosition();
        Vec2 const newVelocity = (position - m_PreviousPosition) / dt;
        // Blends in each frame's speed, so one uneven frame before release does not decide the
        // throw. At a dt of 0.02 the new sample weighs 0.2; from 0.1 up it replaces the old speed.
        m_Velocity = Vec2::Lerp(m_Velocity, newVelocity, std::min(1.f, dt * 10));
    }
    // Must follow the speed sample above, which needs the position of the frame before.
    m_PreviousPosition = ContentPosition();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved()
{
    Vec2 const position = ContentPosition();
    if (position == m_LastNotified)
        return;
    // The starting value marks that nothing has been reported yet; the first position is only
    // recorded, so initial placement raises no event.
    bool const first = m_LastNotified.x == -1e9f;
    m_LastNotified = position;
    if (first)
        return;
    Vec2 const normalized = NormalizedPosition();
    // A listener may destroy this scroll view, so the reference is checked before another member
    // is used.
    Ref<ScrollRect> self(this);
    m_ValueChanged.Raise(normalized);
    if (self)
        m_OnValueChanged.Invoke();
}

}
