#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

// Input of the current frame: edges (went down / up this frame) and levels.
struct InputState {
    bool backKeyDown { false };
    bool pointerDown { false };
    bool pointerUp { false };
    bool pointerHeld { false };
    Vec2 pointerPosition {};
    float scrollDelta { 0 };
    std::string typedText;
};

class Input {
public:
    // The Android back key (Escape on a desktop) went down in this frame.
    static bool GetBackKeyDown();
    static bool GetPointerDown();
    static bool GetPointerUp();
    static bool GetPointer();
    static Vec2 PointerPosition();
    static float ScrollDelta();
    // Characters typed in this frame.
    static std::string const& InputString();
};

}
