#pragma once

#include "engine/assets/FieldCodec.h"

#include <vector>

namespace engine {

struct Keyframe {
    float time { 0 };
    float value { 0 };
    float inTangent { 0 };
    float outTangent { 0 };
};

// An authored curve: cubic Hermite segments between keyframes sorted by time. Outside the keys it holds
// the first or the last value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The two-key ease-in-out S shape: (0, 0) to (1, 1) with flat tangents.
    static AnimationCurve EaseInOut();
    static AnimationCurve Linear();

    float Evaluate(float time) const;

    std::vector<Keyframe> const& Keys() const { return m_Keys; }
    bool Empty() const { return m_Keys.empty(); }

private:
    std::vector<Keyframe> m_Keys;
};

// A curve is written as its keys: [[time, value], ...] or [[time, value, inTangent, outTangent], ...].
template<>
struct FieldCodec<AnimationCurve> {
    static bool Read(Json const& json, AnimationCurve& out, TemplateContext& context);
};

}
