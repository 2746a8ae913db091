/*
 * Binds the sequence players and the single-property tween components to their template names.
 * Each call pairs a C++ type with a string, and the string is what templates depend on: a class
 * can be renamed freely as long as its string stays.
 */
#include "framework/tween/FrameworkTweenComponents.h"

#include "framework/simpletween/TweenAlpha.h"
#include "framework/simpletween/TweenAlphaForCanvasGroup.h"
#include "framework/simpletween/TweenColor.h"
#include "framework/simpletween/TweenPosition.h"
#include "framework/simpletween/TweenRotation.h"
#include "framework/simpletween/TweenScale.h"
#include "framework/tween/TweenAnimSeq.h"
#include "framework/tween/TweenAnimationArray.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkTweenComponents(engine::ComponentRegistry& registry)
{
    registry.Register<TweenAnimSeq>("TweenAnimSeq");
    registry.Register<TweenAnimationArray>("TweenAnimationArray");
    // The SimpleTween types are registered without their namespace, so templates use the bare
    // class name.
    registry.Register<SimpleTween::TweenAlpha>("TweenAlpha");
    registry.Register<SimpleTween::TweenAlphaForCanvasGroup>("TweenAlphaForCanvasGroup");
    registry.Register<SimpleTween::TweenColor>("TweenColor");
    registry.Register<SimpleTween::TweenPosition>("TweenPosition");
    registry.Register<SimpleTween::TweenRotation>("TweenRotation");
    registry.Register<SimpleTween::TweenScale>("TweenScale");
}

}
