#pragma once

#include "game/ui/map/ChapterLineStraight.h"

#include <cmath>

// A line straight down (or up) to the target; its piece is turned upright in the template, so its width is the length.
class ChapterLineVertical : public ChapterLineStraight {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type) { ChapterLineStraight::Describe(type); }

protected:
    float Length(engine::Vec2 delta) const override { return std::abs(delta.y); }
    engine::Vec2 Middle(engine::Vec2 delta) const override { return { 0, delta.y / 2 }; }
};
