/*
 * Ties three label component classes to the names they are registered under; a string changed here
 * no longer matches templates that carry the old one.
 */
#include "framework/localization/FrameworkTextComponents.h"

#include "framework/localization/FontInitializer.h"
#include "framework/localization/TextCodeInitializer.h"

#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

void RegisterFrameworkTextComponents(engine::ComponentRegistry& registry)
{
    registry.Register<FontInitializer>("FontInitializer");
    registry.Register<LanguageFontInitializer>("LanguageFontInitializer");
    registry.Register<TextCodeInitializer>("TextCodeInitializer");
}

}
