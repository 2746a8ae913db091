#pragma once

#include "engine/core/Math.h"

// One drawn shape of a connector line. Points are anchored positions; only their difference matters, as
// the shape hangs off the node that owns the line.
class IChapterLineStrategy {
public:
    virtual ~IChapterLineStrategy() = default;

    virtual void UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned) = 0;
    virtual void UpdateActive(bool isActive) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
