/*
 * Turns authored settings into a running tween and keeps the handle in m_Tween. Build picks the
 * shortcut that fits the animation type, and CreateTween either returns the live tween or builds a
 * new one and applies delay, loops, kill rule, clock and ease. DOPlay and DORestart create a tween
 * when none is live, while the other controls only act on an existing one. Changed settings
 * therefore show only in the next tween that is built.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

// A template because From is called on the concrete tweener, before the handle is narrowed to
// TweenPtr.
template<typename TweenType>
TweenPtr Finish(std::shared_ptr<TweenType> tween, bool isFrom)
{
    if (isFrom)
        tween->From();
    return tween;
}

}

// Returns null for type None and for a target that lacks the needed rect or component; CreateTween
// turns that into a warning.
TweenPtr TweenAnimation::Build(SceneObject& target)
{
    RectTransform* rect = target.GetRectTransform();
    Transform& transform = target.GetTransform();
    switch (m_AnimationType) {
    case kTYPE::AnchorPos:
        if (rect)
            return Finish(DOAnchorPos(*rect, m_EndValueV3.XY(), m_Duration, m_Snapping), m_IsFrom);
        break;
    case kTYPE::LocalMove:
        return Finish(DOLocalMove(transform, m_EndValueV3, m_Duration, m_Snapping), m_IsFrom);
    case kTYPE::Scale:
        return Finish(DOScale(transform, m_EndValueV3, m_Duration), m_IsFrom);
    case kTYPE::LocalRotate:
        return Finish(DOLocalRotate(transform, m_EndValueFloat, m_Duration), m_IsFrom);
    case kTYPE::Fade:
        // The group has to be asked first: an object may carry both, and only one tween is
        // returned.
        if (auto* group = target.GetComponent<CanvasGroup>())
            return Finish(DOFade(*group, m_EndValueFloat, m_Duration), m_IsFrom);
        if (auto* graphic = target.GetComponent<Graphic>())
            return Finish(DOFade(*graphic, m_EndValueFloat, m_Duration), m_IsFrom);
        break;
    case kTYPE::Color:
        if (auto* graphic = target.GetComponent<Graphic>())
            return Finish(DOColor(*graphic, m_EndValueColor, m_Duration), m_IsFrom);
        break;
    case kTYPE::SizeDelta:
        if (rect)
            return Finish(DOSizeDelta(*rect, m_EndValueV3.XY(), m_Duration, m_Snapping), m_IsFrom);
        break;
    case kTYPE::FillAmount:
        if (auto* image = target.GetComponent<Image>())
            return Finish(DOFillAmount(*image, m_EndValueFloat, m_Duration), m_IsFrom);
        break;
    case kTYPE::PunchAnchorPos:
        // Punches do not pass through Finish, so m_IsFrom has no effect on them.
        if (rect)
            return DOPunchAnchorPos(*rect, m_EndValueV3.XY(), m_Duration, m_Vibrato, m_Elasticity, m_Snapping);
        break;
    case kTYPE::PunchScale:
        return DOPunchScale(transform, m_EndValueV3, m_Duration, m_Vibrato, m_Elasticity);
    case kTYPE::None:
        break;
    }
    return nullptr;
}

TweenPtr TweenAnimation::CreateTween(bool regenerate)
{
    if (HasLiveTween()) {
        if (!regenerate)
            return m_Tween;
        // Killed without completing, so the property stays where it was and becomes the starting
        // point for the new tween.
        m_Tween->Kill();
    }
    // Cleared before building, so a failed build leaves null and not a dead tween.
    m_Tween.reset();
    SceneObject* target = m_Target ? m_Target.Get() : &GetSceneObject();
    if (!target)
        return nullptr;
    TweenPtr tween = Build(*target);
    if (!tween) {
        Log::Warning("The tween animation on '", GetSceneObject().Name(), "' does not fit its target '", target->Name(), "'");
        return nullptr;
    }
    tween->SetDelay(m_Delay).SetLoops(m_Loops, m_LoopType).SetAutoKill(m_AutoKill).SetUpdate(m_IsUnscaled);
    // A punch keeps the ease it was made with unless a filled custom curve is given; m_Ease alone
    // must not overwrite it.
    if (m_Ease == Ease::Custom && !m_EaseCurve.Empty())
        tween->SetEase(m_EaseCurve);
    else if (m_AnimationType != kTYPE::PunchAnchorPos && m_AnimationType != kTYPE::PunchScale)
        tween->SetEase(m_Ease);
    m_Tween = tween;
    return m_Tween;
}

void TweenAnimation::DOPlay()
{
    // Resumes a paused tween where it stood. One that completed without auto-kill is still live
    // and stays at its end.
    if (auto tween = CreateTween())
        tween->Play();
}

void TweenAnimation::DORestart()
{
    if (auto tween = CreateTween())
        tween->Restart();
}

void TweenAnimation::DORewind()
{
    if (HasLiveTween())
        m_Tween->Rewind();
}

void TweenAnimation::DOComplete()
{
    if (HasLiveTween())
        m_Tween->Complete();
}

void TweenAnimation::DOKill()
{
    if (HasLiveTween())
        m_Tween->Kill();
    // Letting go of the handle makes the next CreateTween build from the current settings.
    m_Tween.reset();
}

void TweenAnimation::Start()
{
    // No Play call is needed, since a new tween starts out playing.
    if (m_AutoPlay)
        CreateTween();
}

void TweenAnimation::OnDestroy()
{
    // The target may be another object that lives on, and its death check would then not stop the
    // tween.
    DOKill();
}

}
