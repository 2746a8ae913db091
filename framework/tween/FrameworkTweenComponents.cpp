#include "framework/tween/FrameworkTweenComponents.h"

#include "framework/tween/TweenAnimSeq.h"
#include "framework/tween/TweenAnimationArray.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkTweenComponents(engine::ComponentRegistry& registry)
{
    registry.Register<TweenAnimSeq>("TweenAnimSeq");
    registry.Register<TweenAnimationArray>("TweenAnimationArray");
}

}
