/*
 * Plays child tweens and callbacks from one list in which each item holds its own start time on
 * the sequence's timeline. The building methods place items and lengthen the duration as needed,
 * and they stop having any effect once the sequence has rendered. Playback then converts each step
 * of sequence time into the local time of the tweens it touches. Killing the sequence kills its
 * children.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Null, inactive and self-referring tweens are refused silently; a started sequence or a tween
// already owned by one also logs a warning.
bool Sequence::Accepts(TweenPtr const& tween) const
{
    if (!IsActive() || !tween || !tween->IsActive() || tween.get() == this)
        return false;
    if (m_Rendered) {
        Log::Warning("A tween sequence cannot change once it has started playing");
        return false;
    }
    if (tween->IsInSequence()) {
        Log::Warning("A tween can belong to one sequence only");
        return false;
    }
    return true;
}

void Sequence::Grow(float end)
{
    // Only ever lengthens, so an item inserted inside the timeline leaves the end where it is.
    SetDuration(std::max(Duration(false), end));
}

void Sequence::Place(float at, TweenPtr const& tween)
{
    // A tween that already ran on its own starts over as part of the timeline.
    if (tween->m_Rendered)
        tween->Rewind(false);
    tween->m_InSequence = true;
    tween->m_Playing = true;
    m_Items.push_back({ at, tween, nullptr });
    // Join starts here, before the tween's own delay. A tween placed at 2 with delay 0.5 and full
    // duration 1 grows the end to 3.5, while a joined one starts at 2.
    m_LastPlacedAt = at;
    Grow(at + tween->Delay() + tween->FullDuration());
}

Sequence& Sequence::Append(TweenPtr const& tween)
{
    if (Accepts(tween))
        Place(Duration(false), tween);
    return *this;
}

Sequence& Sequence::Join(TweenPtr const& tween)
{
    if (Accepts(tween))
        Place(m_LastPlacedAt, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenPtr const& tween)
{
    if (Accepts(tween))
        Place(std::max(0.f, atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    // The last placement stays as it is, so a Join after an interval still pairs with the tween
    // before it.
    if (IsActive() && !m_Rendered)
        SetDuration(Duration(false) + std::max(0.f, seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    if (!IsActive() || m_Rendered)
        return *this;
    float const shift = std::max(0.f, seconds);
    for (auto& item : m_Items)
        item.at += shift;
    // Without this a later Join would land earlier than the tween it should accompany.
    m_LastPlacedAt += shift;
    SetDuration(Duration(false) + shift);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback)
{
    return InsertCallback(Duration(false), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback)
{
    if (!IsActive() || m_Rendered || !callback)
        return *this;
    float const at = std::max(0.f, atSeconds);
    m_Items.push_back({ at, nullptr, std::make_shared<Callback const>(std::move(callback)) });
    Grow(at);
    return *this;
}

bool Sequence::TargetsAlive() const
{
    if (!Tween::TargetsAlive())
        return false;
    for (auto const& item : m_Items)
        if (item.tween && !item.tween->TargetsAlive())
            return false;
    return true;
}

void Sequence::MoveLocal(float from, float to, bool fireCallbacks)
{
    if (to >= from) {
        // Active state is checked on every pass because a callback or a child may kill the
        // sequence midway.
        for (std::size_t i = 0; i < m_Items.size() && IsActive(); ++i) {
            Item const& item = m_Items[i];
            if (!item.tween) {
                // Open at from and closed at to, so adjoining steps fire a callback once: one at
                // 1.0 fires in 0.9 to 1.0, not in 1.0 to 1.1.
                if (fireCallbacks && from < item.at && item.at <= to)
                    Invoke(item.callback);
                continue;
            }
            float const start = item.at + item.tween->Delay();
            float const end = start + item.tween->FullDuration();
            // The step that crosses the end still renders the tween, letting it reach its final
            // value. For a tween from 1 to 2, a step from 1.9 to 2.1 passes 1.1; the next step
            // skips it.
            if (to >= start && from < end)
                item.tween->RenderTo(to - start, fireCallbacks);
        }
        return;
    }
    // Backwards in reverse order, so where tweens overlap on one value the earliest placed writes
    // last. Callbacks do not fire, and tweens that never rendered have nothing to undo.
    for (std::size_t i = m_Items.size(); i-- > 0 && IsActive();) {
        Item const& item = m_Items[i];
        if (!item.tween || !item.tween->m_Rendered)
            continue;
        float const start = item.at + item.tween->Delay();
        float const end = start + item.tween->FullDuration();
        // Going from 1.2 to 0.8 over a start at 1 passes -0.2, a local time before the tween's
        // beginning.
        if (from >= start && to < end)
            item.tween->RenderTo(to - start, false);
    }
}

void Sequence::OnKilled()
{
    // Copied: killing a tween may run code that touches this sequence.
    auto const items = m_Items;
    for (auto const& item : items)
        if (item.tween)
            item.tween->Kill();
}

}
