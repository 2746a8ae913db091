#include "engine/ui/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/tween/TweenAnimation.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry)
{
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Image>("Image");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<AudioSource>("AudioSource");
    registry.Register<TweenAnimation>("TweenAnimation");
}

}
