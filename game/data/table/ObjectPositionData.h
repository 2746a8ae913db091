#pragma once

#include <string>

// A search spot of an object scene and where its marker sits (DD: rotation quadrant 0 to 3).
struct ObjectPositionData {
    int INDEX { 0 };
    float X { 0 };
    float Y { 0 };
    float DX { 0 };
    float DY { 0 };
    int DD { 0 };
    // Never read.
    std::string IMG_NAME;

    ObjectPositionData() = default;
    ObjectPositionData(int index, float x, float y, float dx, float dy, int dd)
        : INDEX(index)
        , X(x)
        , Y(y)
        , DX(dx)
        , DY(dy)
        , DD(dd)
    {
    }

    // The authoring tool writes these six keys in this order and leaves IMG_NAME out.
    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ObjectPositionData::INDEX);
        field("X", &ObjectPositionData::X);
        field("Y", &ObjectPositionData::Y);
        field("DX", &ObjectPositionData::DX);
        field("DY", &ObjectPositionData::DY);
        field("DD", &ObjectPositionData::DD);
    }
};
