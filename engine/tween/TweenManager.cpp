/*
 * Steps the root tweens of the current runtime and answers calls by target. Killing a tween only
 * marks it; Compact removes it from the list after the walk, so Update can go by index while
 * callbacks create and kill tweens. Tweens added during the walk wait in m_Added until then. Calls
 * that may run callbacks work on copied handles for the same reason.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Runtime.h"


namespace engine {

TweenManager& TweenManager::Current()
{
    return Runtime::Current().Locals().Get<TweenManager>();
}

void TweenManager::Add(TweenPtr tween)
{
    if (!tween)
        return;
    // The walk reads the size on each turn, so a tween appended directly would already be stepped
    // in this frame.
    if (m_Updating)
        m_Added.push_back(std::move(tween));
    else
        m_Tweens.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime)
{
    m_Updating = true;
    // Indexed: tweens made by callbacks wait in m_Added, so the list does not move under the walk.
    for (std::size_t i = 0; i < m_Tweens.size(); ++i) {
        // A raw pointer is enough: the list keeps its handle until Compact, which does not run
        // during the walk.
        Tween* tween = m_Tweens[i].get();
        // A sequence steps its own tweens; stepping them here too would move them twice.
        if (!tween->m_Active || tween->m_InSequence)
            continue;
        // Tested before the playing flag, so paused tweens of a dead target are cleared out as
        // well.
        if (!tween->TargetsAlive()) {
            tween->Kill();
            continue;
        }
        if (!tween->m_Playing || tween->m_Complete)
            continue;
        if (m_GlobalPause && !tween->m_Unscaled)
            continue;
        tween->Advance(tween->m_Unscaled ? unscaledDeltaTime : deltaTime);
    }
    m_Updating = false;
    Compact();
}

// Closes gaps in place and keeps the order: from dead, B, in a sequence, D, what remains is B, D
// with kept at 2.
void TweenManager::Compact()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Tweens.size(); ++i) {
        TweenPtr& tween = m_Tweens[i];
        if (!tween->m_Active) {
            // Captured objects go now, not when the last outside handle lets go.
            tween->ReleaseCallbacks();
            continue;
        }
        // Leaves the root list with its callbacks intact, because it is still running under its
        // sequence.
        if (tween->m_InSequence)
            continue;
        if (kept != i)
            m_Tweens[kept] = std::move(tween);
        ++kept;
    }
    m_Tweens.resize(kept);
    // These may have been killed or put into a sequence meanwhile; Update skips such entries and
    // the next Compact drops them.
    if (!m_Added.empty()) {
        for (auto& tween : m_Added)
            m_Tweens.push_back(std::move(tween));
        m_Added.clear();
    }
}

template<typename Action>
int TweenManager::ForTarget(Object const& target, Action action)
{
    // Handles are gathered first because the action can run callbacks that add tweens to these
    // lists. The result counts the matches, even if an earlier action has killed a later one.
    std::vector<TweenPtr> matching;
    for (auto const* list : { &m_Tweens, &m_Added })
        for (auto const& tween : *list)
            if (tween->m_Active && !tween->m_InSequence && tween->HasTarget(target))
                matching.push_back(tween);
    for (auto const& tween : matching)
        action(*tween);
    return static_cast<int>(matching.size());
}

int TweenManager::Kill(Object const& target, bool complete)
{
    return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}

int TweenManager::Complete(Object const& target, bool withCallbacks)
{
    return ForTarget(target, [withCallbacks](Tween& t) { t.Complete(withCallbacks); });
}

int TweenManager::Pause(Object const& target)
{
    return ForTarget(target, [](Tween& t) { t.Pause(); });
}

int TweenManager::Play(Object const& target)
{
    return ForTarget(target, [](Tween& t) { t.Play(); });
}

void TweenManager::KillAll(bool complete)
{
    // Tweens created by completion callbacks during this call are not in the copy and survive it.
    std::vector<TweenPtr> all = m_Tweens;
    all.insert(all.end(), m_Added.begin(), m_Added.end());
    for (auto const& tween : all)
        if (!tween->m_InSequence)
            tween->Kill(complete);
    // Compacting inside Update would shift entries under its index; Update compacts by itself at
    // the end.
    if (!m_Updating)
        Compact();
}

std::size_t TweenManager::ActiveCount() const
{
    std::size_t count = 0;
    for (auto const* list : { &m_Tweens, &m_Added })
        for (auto const& tween : *list)
            if (tween->m_Active && !tween->m_InSequence)
                ++count;
    return count;
}

}
