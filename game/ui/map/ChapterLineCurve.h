#pragma once

#include "game/ui/map/ChapterLineShape.h"

// A step made of three pieces: a flat run, an upright bend, a last flat run. The up and the down step share
// the arithmetic; their templates hang the flat pieces off opposite ends of the bend.
class ChapterLineCurve : public ChapterLineShape {
public:
    // Width of the bend.
    static constexpr float kFACT_CURVE = 3;
    // The flat run on the far side of the bend (or, left-aligned, before it).
    static constexpr float kRATE = 161;

    void UpdateLine(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned) override;
    void UpdateActive(bool isActive) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        ChapterLineShape::Describe(type);
        type.Field("m_RectTransOfLeftLine", &ChapterLineCurve::m_RectTransOfLeftLine);
        type.Field("m_RectTransOfCenterLine", &ChapterLineCurve::m_RectTransOfCenterLine);
        type.Field("m_RectTransOfRightLine", &ChapterLineCurve::m_RectTransOfRightLine);
    }

protected:
    // The bend's height for a rise of dy (positive up).
    virtual float CenterHeight(float dy) const = 0;

private:
    engine::Ref<engine::RectTransform> m_RectTransOfLeftLine;
    engine::Ref<engine::RectTransform> m_RectTransOfCenterLine;
    engine::Ref<engine::RectTransform> m_RectTransOfRightLine;
};
