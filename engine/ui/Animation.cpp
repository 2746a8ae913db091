/*
 * Plays clips by writing their tracks' values straight into scene objects. Play marks one state as
 * playing and applies its clip at time 0; Update then feeds Advance, which moves that state's time
 * on and applies the clip again. Apply turns clip time into eased progress for each track, and
 * ApplyTrack writes the property. The states run parallel to the clips and point into them, so
 * they must be built before a lookup.
 */
#include "engine/ui/Animation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Does not clamp, so an eased t outside 0 to 1 goes past the end values.
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// An object without the component a property needs is left alone.
void ApplyTrack(AnimationTrack const& track, SceneObject& object, float t)
{
    using P = AnimationTrack::kPROPERTY;
    Vec3 const v { Mix(track.m_FromV3.x, track.m_ToV3.x, t), Mix(track.m_FromV3.y, track.m_ToV3.y, t), Mix(track.m_FromV3.z, track.m_ToV3.z, t) };
    switch (track.m_Property) {
    case P::AnchorPos:
        if (RectTransform* rect = object.GetRectTransform())
            rect->SetAnchoredPosition({ v.x, v.y });
        break;
    case P::SizeDelta:
        if (RectTransform* rect = object.GetRectTransform())
            rect->SetSizeDelta({ v.x, v.y });
        break;
    case P::Scale:
        object.GetTransform().SetLocalScale(v);
        break;
    case P::Rotation:
        object.GetTransform().SetLocalRotation(Mix(track.m_FromFloat, track.m_ToFloat, t));
        break;
    case P::Alpha:
        if (auto* group = object.GetComponent<CanvasGroup>())
            group->SetAlpha(Mix(track.m_FromFloat, track.m_ToFloat, t));
        else if (auto* graphic = object.GetComponent<Graphic>())
            graphic->SetAlpha(Mix(track.m_FromFloat, track.m_ToFloat, t));
        break;
    case P::Color:
        if (auto* graphic = object.GetComponent<Graphic>()) {
            Color const& a = track.m_FromColor;
            Color const& b = track.m_ToColor;
            graphic->SetColor({ Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t) });
        }
        break;
    }
}

}

// Scans the tracks on each call; tracks ending at 1.5 and 2.5 give 2.5, no tracks give 0.
float AnimationClip::Length() const
{
    float length = 0;
    for (AnimationTrack const& track : m_Tracks)
        length = std::max(length, track.End());
    return length;
}

float AnimationState::NormalizedTime() const
{
    float const length = Length();
    return length > 0 ? m_Time / length : 0;
}

void Animation::BuildStates()
{
    // Rebuilding discards every state's time, speed and playing flag, so it happens only when the
    // counts differ.
    if (m_States.size() == m_Clips.size())
        return;
    m_States.assign(m_Clips.size(), AnimationState {});
    for (std::size_t i = 0; i < m_Clips.size(); ++i)
        m_States[i].m_Clip = &m_Clips[i];
}

void Animation::Awake() { BuildStates(); }

void Animation::Start()
{
    if (m_PlayAutomatically)
        Play();
}

bool Animation::Play()
{
    BuildStates();
    // A default name that matches no clip makes this return false; it does not fall back to the
    // first clip.
    if (!m_DefaultClip.empty())
        return Play(m_DefaultClip);
    return !m_States.empty() && Play(m_States.front().Name());
}

bool Animation::Play(std::string_view name)
{
    AnimationState* state = GetState(name);
    if (!state)
        return false;
    for (AnimationState& other : m_States)
        other.m_Playing = false;
    state->m_Time = 0;
    state->m_Playing = true;
    // Shows the opening values at once instead of after the next update. The state's speed is kept
    // from earlier plays.
    Apply(*state->m_Clip, 0);
    return true;
}

void Animation::Stop()
{
    // Times stay as they are and no end bindings run.
    for (AnimationState& state : m_States)
        state.m_Playing = false;
}

bool Animation::IsPlaying() const
{
    return std::ranges::any_of(m_States, [](AnimationState const& state) { return state.m_Playing; });
}

bool Animation::IsPlaying(std::string_view name) const
{
    return std::ranges::any_of(m_States, [&](AnimationState const& state) { return state.m_Playing && state.Name() == name; });
}

// The pointer goes stale when the states are rebuilt.
AnimationState* Animation::GetState(std::size_t index)
{
    BuildStates();
    return index < m_States.size() ? &m_States[index] : nullptr;
}

AnimationState* Animation::GetState(std::string_view name)
{
    BuildStates();
    // With duplicate names the first clip wins.
    auto it = std::ranges::find_if(m_States, [&](AnimationState const& state) { return state.Name() == name; });
    return it == m_States.end() ? nullptr : &*it;
}

void Animation::Sample(std::string_view name, float time)
{
    // No state changes, so a clip that is playing writes its own values again on the next update.
    if (AnimationState* state = GetState(name))
        Apply(*state->m_Clip, time);
}

void Animation::Update() { Advance(Time::DeltaTime()); }

void Animation::Advance(float deltaTime)
{
    // At most one state is found playing, since Play clears the others first.
    auto it = std::ranges::find_if(m_States, [](AnimationState const& state) { return state.m_Playing; });
    // Without the check on the step, a clip of zero length would end on a step of no time.
    if (it == m_States.end() || deltaTime <= 0)
        return;
    // The clip is copied out of the list before anything is called: an end binding may play another clip.
    std::size_t const index = static_cast<std::size_t>(it - m_States.begin());
    AnimationClip const& clip = *it->m_Clip;
    float const length = clip.Length();
    AnimationState& state = *it;
    // A negative speed counts as 0: the clip stands still and never runs backwards.
    state.m_Time += deltaTime * std::max(0.f, state.m_Speed);
    if (state.m_Time < length) {
        Apply(clip, state.m_Time);
        return;
    }
    // Applied at exactly the length, so the end values are reached even when the step overshoots.
    Apply(clip, length);
    // A loop keeps the overshoot: length 2 and time 2.2 continue from 0.2. A looping clip of zero
    // length stops instead, as the remainder by 0 is not a number.
    if (clip.m_Loop && length > 0)
        state.m_Time = std::fmod(state.m_Time, length);
    else {
        // Settled before the bindings run, so that a clip started by one of them is not switched
        // off here afterwards.
        state.m_Time = length;
        state.m_Playing = false;
    }
    // A binding may destroy this animation, so this is tested before any member is used again, and
    // the name is copied beforehand.
    Ref<Animation> const alive(this);
    std::string const name = clip.m_Name;
    clip.m_OnEnd.Invoke();
    if (alive && index < m_States.size())
        OnClipEnd.Raise(name);
}

void Animation::Apply(AnimationClip const& clip, float time)
{
    // Every track writes on each call, even before its start or after its end, so of two tracks on
    // one property the later in the list wins.
    for (AnimationTrack const& track : clip.m_Tracks) {
        SceneObject* object = track.m_Target ? track.m_Target.Get() : &GetSceneObject();
        if (!object)
            continue;
        float progress = 1;
        // With start 1 and duration 2, time 2 gives 0.5. A track without duration jumps from 0 to
        // 1 at its start.
        if (track.m_Duration > 0)
            progress = std::clamp((time - track.m_Start) / track.m_Duration, 0.f, 1.f);
        else if (time < track.m_Start)
            progress = 0;
        ApplyTrack(track, *object, EaseFunctions::Evaluate(track.m_Ease, progress));
    }
}

}
