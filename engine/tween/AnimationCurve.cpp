/*
 * Evaluates a piecewise cubic curve and reads one from JSON. The constructor sorts the keys once,
 * and evaluation relies on that order to find the two keys around a time. The reader gathers and
 * checks the keys first, then builds the curve through that same constructor.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys)
    : m_Keys(std::move(keys))
{
    // Stable, so keys sharing a time keep their authored order and form a jump: the earlier one
    // ends the segment before, the later one starts the next.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](Keyframe const& a, Keyframe const& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut()
{
    return AnimationCurve({ { 0, 0, 0, 0 }, { 1, 1, 0, 0 } });
}

AnimationCurve AnimationCurve::Linear()
{
    return AnimationCurve({ { 0, 0, 1, 1 }, { 1, 1, 1, 1 } });
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty())
        return 0;
    if (time <= m_Keys.front().time)
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // A finite time here lies strictly between the first and last key, so next has a key before it
    // and is not the end.
    auto const next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, Keyframe const& k) { return t < k.time; });
    Keyframe const& b = *next;
    Keyframe const& a = *(next - 1);
    float const span = b.time - a.time;
    if (span <= 0)
        return b.value;
    // Tangents are slopes per unit of time, hence the factor span below. Linear() at 0.25 sums
    // 0.140625 + 0.15625 - 0.046875 = 0.25.
    float const s = (time - a.time) / span;
    float const s2 = s * s;
    float const s3 = s2 * s;
    float const h00 = 2 * s3 - 3 * s2 + 1;
    float const h10 = s3 - 2 * s2 + s;
    float const h01 = -2 * s3 + 3 * s2;
    float const h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool FieldCodec<AnimationCurve>::Read(Json const& json, AnimationCurve& out, TemplateContext& context)
{
    if (!json.is_array()) {
        context.Error("expected an array of curve keys");
        return false;
    }
    std::vector<Keyframe> keys;
    for (auto const& key : json) {
        float v[4] { 0, 0, 0, 0 };
        // Anything but an array counts as 0 and fails the size check; with two numbers both
        // tangents stay 0.
        std::size_t const count = key.is_array() ? key.size() : 0;
        if (count != 2 && count != 4) {
            context.Error("a curve key is [time, value] or [time, value, inTangent, outTangent]");
            return false;
        }
        if (!detail::ReadFloats(key, v, count, context))
            return false;
        keys.push_back({ v[0], v[1], v[2], v[3] });
    }
    // Assigned only after every key was read, so a failure leaves out untouched.
    out = AnimationCurve(std::move(keys));
    return true;
}

}
