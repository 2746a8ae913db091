#pragma once

#include "game/ui/map/ChapterLineCurve.h"

// A step up to a higher target.
class ChapterLineUpCurve : public ChapterLineCurve {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type) { ChapterLineCurve::Describe(type); }

protected:
    float CenterHeight(float dy) const override { return dy; }
};
