#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace Varnock {

// The part of the screen that no display cut-out covers, in screen pixels (origin bottom-left). A desktop
// window has no cut-outs, so it is the whole screen; tests set a device's safe area with SetOverride.
class SafeArea {
public:
    static engine::Rect Current();
    // Until the run ends or the override is taken back with nullopt.
    static void SetOverride(std::optional<engine::Rect> area);
};

}
