#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// Counts changes to the scene state that layout and pointer hits read besides transforms (those move
// Transform::Generation()): activity, enabled components, components added or removed, sibling order, what
// content asks of a layout (texts and their style, sprites, the settings of layout groups, elements and
// fitters) and what decides hits (raycast targets, canvas groups, sorting). A canvas whose last layout pass
// changed nothing skips the next one while neither count has moved; the event system hit-tests again only
// when the pointer or one of the counts moved.
//
// A change made through a component or an object is also counted against that object and its ancestors
// (SceneObject::MarkStateChanged, Component::AssignState), so a canvas can tell that nothing below it moved
// while another canvas animates. A change that names no object (the language of every text) is unscoped:
// it counts as a change below every object.
class StateChanges {
public:
    static std::uint64_t Generation() { return s_Generation; }
    static std::uint64_t UnscopedGeneration() { return s_Unscoped; }
    // A change that may reach any object.
    static void MarkChanged()
    {
        ++s_Generation;
        ++s_Unscoped;
    }
    // A change also counted against the object it happened to.
    static void MarkScopedChange() { ++s_Generation; }

    // Assigns and counts a change only when the value differs.
    template<typename V, typename W>
    static void Assign(V& field, W&& value)
    {
        if (!(field == value)) {
            field = std::forward<W>(value);
            MarkChanged();
        }
    }

private:
    static inline std::uint64_t s_Generation { 1 };
    static inline std::uint64_t s_Unscoped { 1 };
};

}
