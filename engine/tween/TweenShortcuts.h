/*
 * Declares functions that each take a component, a value to reach or a punch, and a duration, and
 * hand back the tween as a shared pointer. A plain Tweener reads its start value when it first
 * plays, so a change made to the property before then is picked up. Calling From on the result
 * swaps the two ends, and does nothing once the tween has started.
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/PunchTweener.h"
#include "engine/tween/Tweener.h"

#include <memory>

namespace engine {

// References need no full type here, but a caller passing a derived component must include that
// component's header.
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class Transform;

// Tweens of the usual properties of scene components; each tween's target is the component, so it dies
// with it.
std::shared_ptr<Tweener<float>> DOFade(CanvasGroup& group, float endAlpha, float duration);
std::shared_ptr<Tweener<float>> DOFade(Graphic& graphic, float endAlpha, float duration);
std::shared_ptr<Tweener<Color>> DOColor(Graphic& graphic, Color endColor, float duration);
std::shared_ptr<Tweener<float>> DOFillAmount(Image& image, float endAmount, float duration);

// Snapping in a Tweener rounds the written values, not its progress, so slow moves advance in
// whole units.
std::shared_ptr<Tweener<Vec2>> DOAnchorPos(RectTransform& rect, Vec2 end, float duration, bool snapping = false);
std::shared_ptr<Tweener<float>> DOAnchorPosX(RectTransform& rect, float endX, float duration, bool snapping = false);
std::shared_ptr<Tweener<float>> DOAnchorPosY(RectTransform& rect, float endY, float duration, bool snapping = false);
std::shared_ptr<Tweener<Vec2>> DOSizeDelta(RectTransform& rect, Vec2 end, float duration, bool snapping = false);
std::shared_ptr<PunchTweener<Vec2>> DOPunchAnchorPos(RectTransform& rect, Vec2 punch, float duration, int vibrato = 10,
    float elasticity = 1, bool snapping = false);

std::shared_ptr<Tweener<Vec3>> DOScale(Transform& transform, Vec3 end, float duration);
std::shared_ptr<Tweener<Vec3>> DOScale(Transform& transform, float end, float duration);
// Degrees mix as plain floats with no wrap: from 350 to 10 passes 180 halfway, not 0.
std::shared_ptr<Tweener<float>> DOLocalRotate(Transform& transform, float endDegrees, float duration);
std::shared_ptr<Tweener<Vec3>> DOLocalMove(Transform& transform, Vec3 end, float duration, bool snapping = false);
std::shared_ptr<PunchTweener<Vec3>> DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

std::shared_ptr<Tweener<Vec2>> DONormalizedPos(ScrollRect& scroll, Vec2 end, float duration);
std::shared_ptr<Tweener<float>> DOHorizontalNormalizedPos(ScrollRect& scroll, float end, float duration);
std::shared_ptr<Tweener<float>> DOVerticalNormalizedPos(ScrollRect& scroll, float end, float duration);

}
