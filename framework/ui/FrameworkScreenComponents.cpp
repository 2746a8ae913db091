/*
 * Ties each framework screen component type to the string under which the registry knows it. The
 * function holds no state of its own and writes only to the registry passed in, so a component has
 * to be listed here, with its header included above, to be registered by this call.
 */
#include "framework/ui/FrameworkScreenComponents.h"

#include "framework/sound/AudioPreloader.h"
#include "framework/ui/AspectRatioController.h"
#include "framework/ui/Camera.h"
#include "framework/ui/CanvasScalerHelper.h"
#include "framework/ui/Collider2D.h"
#include "framework/ui/ContentSizeFitterEx.h"
#include "framework/ui/CustomScrollView.h"
#include "framework/ui/EndAnimation.h"
#include "framework/ui/Frame.h"
#include "framework/ui/LetterboxController.h"
#include "framework/ui/NonDrawingImage.h"
#include "framework/ui/NotchFrame.h"
#include "framework/ui/ObjectSizeFitter.h"
#include "framework/ui/ParticleEvent.h"
#include "framework/ui/TouchEffectCreator.h"
#include "framework/ui/UIBaseNetworkProgress.h"
#include "framework/ui/UIGradient.h"
#include "framework/ui/UITouchEffect.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkScreenComponents(engine::ComponentRegistry& registry)
{
    // The names are written out as strings, so renaming a class does not change its key; templates
    // that use the old string keep matching only while it stays as it is.
    registry.Register<CanvasScalerHelper>("CanvasScalerHelper");
    registry.Register<Frame>("Frame");
    registry.Register<NotchFrame>("NotchFrame");
    registry.Register<AspectRatioController>("AspectRatioController");
    registry.Register<LetterboxController>("LetterboxController");
    // This is Varnock::Camera, since name lookup starts in the enclosing namespace; types such as
    // Frame and NotchFrame are found in the global one.
    registry.Register<Camera>("Camera");
    registry.Register<Collider2D>("Collider2D");
    registry.Register<EndAnimation>("EndAnimation");
    registry.Register<ParticleEvent>("ParticleEvent");
    registry.Register<UIBaseNetworkProgress>("UIBaseNetworkProgress");
    registry.Register<UIGradient>("UIGradient");
    registry.Register<NonDrawingImage>("NonDrawingImage");
    // Its Describe calls the base fitter's first, so the inherited fields are described along with
    // the two limits.
    registry.Register<ContentSizeFitterEx>("ContentSizeFitterEx");
    registry.Register<CustomScrollView>("CustomScrollView");
    registry.Register<ObjectSizeFitter>("ObjectSizeFitter");
    registry.Register<UITouchEffect>("UITouchEffect");
    registry.Register<TouchEffectCreator>("TouchEffectCreator");
    // This type and the next have no header of their own name above; their declarations arrive
    // through the other includes.
    registry.Register<UIBaseTouchEffect>("UIBaseTouchEffect");
    registry.Register<BaseTouchEffect>("BaseTouchEffect");
    registry.Register<AudioPreloader>("AudioPreloader");
}

}
