/*
 * Binds a getter and a setter of one component to a new tween and returns the concrete handle, so
 * callers can go on configuring it. Plain getter and setter pairs go through On, while single axes
 * and punches write their own closures. These closures hold raw pointers, so each tween must also
 * be given the component as its target: RenderTo checks the target before it moves anything.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// The component's raw pointer is only used while the tween's target check says it lives.
template<typename T, typename Owner, typename Get, typename Set>
std::shared_ptr<Tweener<T>> On(Owner& owner, Get get, Set set, T end, float duration)
{
    // The closures take a pointer, since capturing the owner by value would copy the component.
    Owner* o = &owner;
    auto tween = Tweens::To<T>([o, get] { return (o->*get)(); }, [o, set](T const& v) { (o->*set)(v); }, end, duration);
    // Besides guarding the pointer, this fixes what the manager's calls by target match: the
    // address of this very component, not of the scene object that carries it.
    tween->SetTarget(owner);
    return tween;
}

}

std::shared_ptr<Tweener<float>> DOFade(CanvasGroup& group, float endAlpha, float duration)
{
    // Group and graphic fades have different targets, so killing the tweens of one leaves the
    // other's running.
    return On<float>(group, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, endAlpha, duration);
}

std::shared_ptr<Tweener<float>> DOFade(Graphic& graphic, float endAlpha, float duration)
{
    return On<float>(graphic, &Graphic::Alpha, &Graphic::SetAlpha, endAlpha, duration);
}

std::shared_ptr<Tweener<Color>> DOColor(Graphic& graphic, Color endColor, float duration)
{
    return On<Color>(graphic, &Graphic::Color, &Graphic::SetColor, endColor, duration);
}

std::shared_ptr<Tweener<float>> DOFillAmount(Image& image, float endAmount, float duration)
{
    return On<float>(image, &Image::FillAmount, &Image::SetFillAmount, endAmount, duration);
}

std::shared_ptr<Tweener<Vec2>> DOAnchorPos(RectTransform& rect, Vec2 end, float duration, bool snapping)
{
    // Both axes are written at each step, so this competes with a single-axis tween on the same
    // rect, and whichever is stepped later wins.
    auto tween = On<Vec2>(rect, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, end, duration);
    tween->SetSnapping(snapping);
    return tween;
}

std::shared_ptr<Tweener<float>> DOAnchorPosX(RectTransform& rect, float endX, float duration, bool snapping)
{
    RectTransform* r = &rect;
    // The other axis is read afresh at each step, not remembered from the start. An X tween to 100
    // and a Y tween to 50 can therefore run side by side and both arrive.
    auto tween = Tweens::To<float>([r] { return r->AnchoredPosition().x; },
        [r](float const& x) { r->SetAnchoredPosition({ x, r->AnchoredPosition().y }); }, endX, duration);
    // SetSnapping comes first because SetTarget returns a plain Tween reference, which has no
    // snapping to set.
    tween->SetSnapping(snapping).SetTarget(rect);
    return tween;
}

std::shared_ptr<Tweener<float>> DOAnchorPosY(RectTransform& rect, float endY, float duration, bool snapping)
{
    RectTransform* r = &rect;
    // Mirrors the X version: y is animated, and x is passed through as it stands at that moment.
    auto tween = Tweens::To<float>([r] { return r->AnchoredPosition().y; },
        [r](float const& y) { r->SetAnchoredPosition({ r->AnchoredPosition().x, y }); }, endY, duration);
    tween->SetSnapping(snapping).SetTarget(rect);
    return tween;
}

std::shared_ptr<Tweener<Vec2>> DOSizeDelta(RectTransform& rect, Vec2 end, float duration, bool snapping)
{
    auto tween = On<Vec2>(rect, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, end, duration);
    tween->SetSnapping(snapping);
    return tween;
}

std::shared_ptr<PunchTweener<Vec2>> DOPunchAnchorPos(RectTransform& rect, Vec2 punch, float duration, int vibrato, float elasticity,
    bool snapping)
{
    RectTransform* r = &rect;
    // The vector is the strength of the punch, not an end value. On is tied to Tweens::To, so the
    // accessors are written out here.
    auto tween = Tweens::Punch<Vec2>([r] { return r->AnchoredPosition(); }, [r](Vec2 const& v) { r->SetAnchoredPosition(v); }, punch,
        duration, vibrato, elasticity);
    tween->SetSnapping(snapping).SetTarget(rect);
    return tween;
}

std::shared_ptr<Tweener<Vec3>> DOScale(Transform& transform, Vec3 end, float duration)
{
    return On<Vec3>(transform, &Transform::LocalScale, &Transform::SetLocalScale, end, duration);
}

std::shared_ptr<Tweener<Vec3>> DOScale(Transform& transform, float end, float duration)
{
    // A single number scales all three axes, z included: 2 becomes { 2, 2, 2 }.
    return DOScale(transform, Vec3 { end, end, end }, duration);
}

std::shared_ptr<Tweener<float>> DOLocalRotate(Transform& transform, float endDegrees, float duration)
{
    // The angle is passed on as one plain float, and nothing here picks the shorter way round a
    // full turn.
    return On<float>(transform, &Transform::LocalRotation, &Transform::SetLocalRotation, endDegrees, duration);
}

std::shared_ptr<Tweener<Vec3>> DOLocalMove(Transform& transform, Vec3 end, float duration, bool snapping)
{
    Transform* t = &transform;
    auto tween = Tweens::To<Vec3>([t] { return t->LocalPosition(); }, [t](Vec3 const& v) { t->SetLocalPosition(v); }, end, duration);
    // The target is the transform itself, so move, scale and rotation tweens on it are all reached
    // by one call for that transform.
    tween->SetSnapping(snapping).SetTarget(transform);
    return tween;
}

std::shared_ptr<PunchTweener<Vec3>> DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity)
{
    Transform* t = &transform;
    // Reads and writes the same scale as DOScale, so running both at once makes them overwrite
    // each other.
    auto tween = Tweens::Punch<Vec3>([t] { return t->LocalScale(); }, [t](Vec3 const& v) { t->SetLocalScale(v); }, punch, duration,
        vibrato, elasticity);
    tween->SetTarget(transform);
    return tween;
}

std::shared_ptr<Tweener<Vec2>> DONormalizedPos(ScrollRect& scroll, Vec2 end, float duration)
{
    // Animates both scroll axes together; to leave one of them free, use the single-axis versions
    // below.
    return On<Vec2>(scroll, &ScrollRect::NormalizedPosition, &ScrollRect::SetNormalizedPosition, end, duration);
}

std::shared_ptr<Tweener<float>> DOHorizontalNormalizedPos(ScrollRect& scroll, float end, float duration)
{
    // ScrollRect has accessors for each axis, so the other one needs no reading back as in
    // DOAnchorPosX.
    return On<float>(scroll, &ScrollRect::HorizontalNormalizedPosition, &ScrollRect::SetHorizontalNormalizedPosition, end, duration);
}

std::shared_ptr<Tweener<float>> DOVerticalNormalizedPos(ScrollRect& scroll, float end, float duration)
{
    // Shares its target with the horizontal tween, so a kill or pause by this scroll rect reaches
    // both.
    return On<float>(scroll, &ScrollRect::VerticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition, end, duration);
}

}
