/*
 * Ties the engine's component types to the text names the registry knows them by, in one function
 * that fills whatever registry it is handed.
 */
#include "engine/ui/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Animation.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Each name is a literal separate from the C++ type, so renaming a class leaves its registered
// name as it was until the string is edited too. DropdownItem has no entry here: Dropdown::Show
// adds it from code and binds it to its owner there.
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
    registry.Register<RawImage>("RawImage");
    registry.Register<Label>("Label");
    // Registered by name although Dropdown::Show also adds one directly to its catcher, so both
    // routes give the same type.
    registry.Register<HitGraphic>("HitGraphic");
    registry.Register<Mask>("Mask");
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<EventSystem>("EventSystem");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider");
    registry.Register<InputField>("InputField");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Animation>("Animation");
}

}
