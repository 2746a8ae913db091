#pragma once

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One animated property of a clip: from a value to a value over a stretch of the clip's time, eased.
struct AnimationTrack {
    enum class kPROPERTY : std::int32_t {
        AnchorPos = 0, // x, y of the vector values
        Scale = 1,     // the vector values
        Rotation = 2,  // the float values, degrees about the view axis
        Alpha = 3,     // the float values: the object's canvas group when it has one, else its graphic
        Color = 4,     // the colour values, on the object's graphic
        SizeDelta = 5, // x, y of the vector values
    };

    Ref<SceneObject> m_Target; // empty: the animation's own object
    kPROPERTY m_Property { kPROPERTY::AnchorPos };
    float m_Start { 0 };
    float m_Duration { 1 };
    Ease m_Ease { Ease::Linear };
    float m_FromFloat { 0 };
    float m_ToFloat { 0 };
    Vec3 m_FromV3 {};
    Vec3 m_ToV3 {};
    engine::Color m_FromColor {};
    engine::Color m_ToColor {};

    float End() const { return m_Start + std::max(0.f, m_Duration); }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("m_Target", &AnimationTrack::m_Target);
        type.Field("m_Property", &AnimationTrack::m_Property);
        type.Field("m_Start", &AnimationTrack::m_Start);
        type.Field("m_Duration", &AnimationTrack::m_Duration);
        type.Field("m_Ease", &AnimationTrack::m_Ease);
        type.Field("m_FromFloat", &AnimationTrack::m_FromFloat);
        type.Field("m_ToFloat", &AnimationTrack::m_ToFloat);
        type.Field("m_FromV3", &AnimationTrack::m_FromV3);
        type.Field("m_ToV3", &AnimationTrack::m_ToV3);
        type.Field("m_FromColor", &AnimationTrack::m_FromColor);
        type.Field("m_ToColor", &AnimationTrack::m_ToColor);
    }
};

constexpr auto EnumNameTable(AnimationTrack::kPROPERTY)
{
    using E = AnimationTrack::kPROPERTY;
    return std::to_array<EnumEntry<E>>({ { E::AnchorPos, "AnchorPos" }, { E::Scale, "Scale" }, { E::Rotation, "Rotation" },
        { E::Alpha, "Alpha" }, { E::Color, "Color" }, { E::SizeDelta, "SizeDelta" } });
}

// A named clip: its tracks, whether it loops, and the bindings called each time it reaches its end (the
// place animation events at the end of a clip call, such as an end-of-animation relay).
struct AnimationClip {
    std::string m_Name;
    std::vector<AnimationTrack> m_Tracks;
    bool m_Loop { false };
    ActionList m_OnEnd;

    // The end of the last track.
    float Length() const;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("m_Name", &AnimationClip::m_Name);
        type.Field("m_Tracks", &AnimationClip::m_Tracks);
        type.Field("m_Loop", &AnimationClip::m_Loop);
        type.Field("m_OnEnd", &AnimationClip::m_OnEnd);
    }
};

class Animation;

// What a clip is doing on its animation: its place in time, speed and whether it plays.
class AnimationState {
public:
    std::string const& Name() const { return m_Clip->m_Name; }
    float Length() const { return m_Clip->Length(); }
    float Time() const { return m_Time; }
    // The time over the length (0 for a clip without length).
    float NormalizedTime() const;
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool IsPlaying() const { return m_Playing; }
    AnimationClip const& Clip() const { return *m_Clip; }

private:
    friend class Animation;

    AnimationClip const* m_Clip { nullptr };
    float m_Time { 0 };
    float m_Speed { 1 };
    bool m_Playing { false };
};

// Named clips of tweened properties, played one at a time by name on scaled time. Reaching the end of a
// clip applies its end values, calls the clip's end bindings and raises OnClipEnd (each pass for a loop).
class Animation : public Component {
public:
    // False (and nothing changes) when no clip has that name.
    bool Play(std::string_view name);
    // The default clip (the named one, else the first).
    bool Play();
    // Stops every clip where it stands.
    void Stop();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    std::size_t StateCount() const { return m_States.size(); }
    // Null when out of range or when no clip has that name.
    AnimationState* GetState(std::size_t index);
    AnimationState* GetState(std::string_view name);

    // Applies a clip's values at a time without playing it.
    void Sample(std::string_view name, float time);

    // Raised with the clip's name after its end bindings.
    Event<void(std::string const&)> OnClipEnd;

    // Advances the playing clip by a duration of scaled time.
    void Advance(float deltaTime);

    void Awake() override;
    void Start() override;
    void Update() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("m_Clips", &Animation::m_Clips);
        type.Field("m_DefaultClip", &Animation::m_DefaultClip);
        type.Field("m_PlayAutomatically", &Animation::m_PlayAutomatically);
    }

private:
    void BuildStates();
    void Apply(AnimationClip const& clip, float time);

    std::vector<AnimationClip> m_Clips;
    std::string m_DefaultClip;
    bool m_PlayAutomatically { false };
    std::vector<AnimationState> m_States;
};

}
