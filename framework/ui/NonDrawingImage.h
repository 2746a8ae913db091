#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

// A graphic that takes pointer hits over its rectangle and draws nothing (an invisible touch area that
// costs no drawing).
class NonDrawingImage : public engine::HitGraphic {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        engine::HitGraphic::Describe(type);
    }
};
