#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

// Cuts everything below it to its rectangle, for drawing and for pointer hits alike. The rectangle is taken
// as its bounding box on screen (masks do not rotate).
class Mask : public Component {
public:
    template<typename T>
    static void Describe(TypeBuilder<T>&)
    {
    }
};

}
