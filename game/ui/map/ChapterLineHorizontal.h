/*
 * Measures a straight line by its horizontal part alone: a delta of (300, 40) gives length 300 and
 * middle (150, 0).
 */
#pragma once

#include "game/ui/map/ChapterLineStraight.h"

// A level line straight across to the target.
class ChapterLineHorizontal : public ChapterLineStraight {
public:
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type) { ChapterLineStraight::Describe(type); }

protected:
    // The sign is kept, so a target to the left gives a negative length.
    float Length(engine::Vec2 delta) const override { return delta.x; }
    engine::Vec2 Middle(engine::Vec2 delta) const override { return { delta.x / 2, 0 }; }
};
