#pragma once

#include "game/ui/map/ChapterLineCurve.h"

// A step down to a lower target.
class ChapterLineDownCurve : public ChapterLineCurve {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type) { ChapterLineCurve::Describe(type); }

protected:
    float CenterHeight(float dy) const override { return -dy; }
};
