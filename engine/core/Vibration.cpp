/*
 * Counts headless requests in the current runtime's locals and ignores the others; HeadlessCount
 * reads that same counter, 0 before the first request.
 */
#include "engine/core/Vibration.h"

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct VibrationRequests {
    int count { 0 };
};

}

void Vibration::Vibrate()
{
    if (Application::IsHeadless())
        ++Runtime::Current().Locals().Get<VibrationRequests>().count;
}

int Vibration::HeadlessCount()
{
    return Runtime::Current().Locals().Get<VibrationRequests>().count;
}

}
