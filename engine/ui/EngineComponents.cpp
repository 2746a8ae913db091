#include "engine/ui/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry)
{
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
}

}
