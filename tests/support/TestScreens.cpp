/*
 * Registers each concrete test screen under its own type name, the string by which the component
 * registry knows it.
 */
#include "tests/support/TestScreens.h"

namespace testing_support {

void RegisterTestScreens(engine::ComponentRegistry& registry)
{
    registry.Register<ScreenA>("ScreenA");
    registry.Register<ScreenB>("ScreenB");
    registry.Register<ScreenC>("ScreenC");
    registry.Register<ScreenD>("ScreenD");
    registry.Register<PopupP>("PopupP");
    registry.Register<PopupQ>("PopupQ");
}

}
