/*
 * Blends two triples of angles, per axis or spherically, and applies the z angle of the result as
 * the transform's local rotation.
 */
#include "framework/simpletween/TweenRotation.h"

#include <cmath>

namespace Varnock::SimpleTween {

namespace {

float Length(engine::Vec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Direction turned by the angle between the two, length moved linearly; t is clamped to 0..1.
engine::Vec3 Slerp(engine::Vec3 a, engine::Vec3 b, float t)
{
    t = std::clamp(t, 0.f, 1.f);
    float const la = Length(a);
    float const lb = Length(b);
    // A zero vector has no direction to turn, so the blend is linear.
    if (la <= 0 || lb <= 0)
        return a + (b - a) * t;
    engine::Vec3 const na = a * (1 / la);
    engine::Vec3 const nb = b * (1 / lb);
    // Rounding can push the product just past 1, where acos gives NaN.
    float const cosine = std::clamp(na.x * nb.x + na.y * nb.y + na.z * nb.z, -1.f, 1.f);
    float const angle = std::acos(cosine);
    float const length = la + (lb - la) * t;
    // Nearly equal directions would divide by a sine close to 0 below.
    if (angle < 1e-5f)
        return (na + (nb - na) * t) * length;
    float const sine = std::sin(angle);
    engine::Vec3 const direction = na * (std::sin((1 - t) * angle) / sine) + nb * (std::sin(t * angle) / sine);
    return direction * length;
}

}

engine::Vec3 TweenRotation::Angles(float tweenValue) const
{
    if (m_Method == kINTERPOLATION::Slerp)
        return Slerp(m_From, m_To, tweenValue);
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    // Takes no shorter way round: from 350 to 10, halfway is 180.
    return m_From + (m_To - m_From) * v;
}

void TweenRotation::UpdateTween(float tweenValue)
{
    engine::Transform* transform = m_TweenTarget.Get();
    if (!transform)
        return;
    // Our scene turns about the view axis only: the z angle is the rotation.
    float const degrees = Angles(tweenValue).z;
    if (m_Space == kSPACE::Self) {
        transform->SetLocalRotation(degrees);
        return;
    }
    engine::Transform const* parent = transform->Parent();
    float const parentDegrees = parent ? parent->LocalToWorld().RotationDegrees() : 0.f;
    // Takes the parent's turn away: for 90 in the world under a parent at 30, the local angle is
    // 60.
    transform->SetLocalRotation(degrees - parentDegrees);
}

}
