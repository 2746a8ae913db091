/*
 * Asks the current runtime's platform for the screen size and passes sleep requests to it; with no
 * platform, the size is 1920 by 1080 and requests are dropped.
 */
#include "engine/core/Screen.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace engine {

Vec2 Screen::Size()
{
    if (Platform* platform = Runtime::Current().GetPlatform())
        return platform->ScreenSize();
    return { 1920, 1080 };
}

void Screen::SetSleepAllowed(bool allowed)
{
    if (Platform* platform = Runtime::Current().GetPlatform())
        platform->SetScreenSleepAllowed(allowed);
}

}
