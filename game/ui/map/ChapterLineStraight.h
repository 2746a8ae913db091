#pragma once

#include "game/ui/map/ChapterLineShape.h"

// A line of one piece straight to the target: the piece's width is the line's length and the line sits
// half way along. The level and the upright line share everything but the axis they measure.
class ChapterLineStraight : public ChapterLineShape {
public:
    void UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned) override;
    void UpdateActive(bool isActive) override;

    engine::RectTransform* Line() const { return m_RectTransOfLine.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        ChapterLineShape::Describe(type);
        type.Field("m_RectTransOfLine", &ChapterLineStraight::m_RectTransOfLine);
    }

protected:
    // The piece's width for the way from the start to the target.
    virtual float Length(engine::Vec2 delta) const = 0;
    // Where the line's middle sits, from the start.
    virtual engine::Vec2 Middle(engine::Vec2 delta) const = 0;

private:
    engine::Ref<engine::RectTransform> m_RectTransOfLine;
};
