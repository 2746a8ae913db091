/*
 * Describes a show and hide animation as data: a list of typed entries, filled from the template,
 * that is turned into one sequence per play. The latest sequence is held here, so a new play can
 * finish it, Rewind can reset it and destruction can kill it.
 */
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"

#include <functional>
#include <vector>

namespace Varnock {

// Plays a list of authored animations as one sequence: forward to show, with every direction reversed to
// hide.
class TweenAnimSeq : public engine::Component {
public:
    struct TweenAnim {
        // Append plays after what is already in the sequence, Join beside the entry before it.
        // Append 0.3 s, Join 0.2 s, Append 0.4 s lasts 0.7 s.
        enum class TYPE : std::int32_t { Append = 0, Join = 1 };

        TYPE m_Type { TYPE::Append };
        engine::Ref<engine::TweenAnimation> m_Animation;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("m_Type", &TweenAnim::m_Type);
            type.Field("m_Animation", &TweenAnim::m_Animation);
        }

        // A friend defined in the class is found through its argument type, which works because
        // TYPE is nested in TweenAnim.
        friend constexpr auto EnumNameTable(TYPE)
        {
            return std::to_array<engine::EnumEntry<TYPE>>({ { TYPE::Append, "Append" }, { TYPE::Join, "Join" } });
        }
    };

    engine::SequencePtr Show(std::function<void()> complete = {});
    engine::SequencePtr Hide(std::function<void()> complete = {});
    // Null when nothing was shown or hidden yet.
    engine::SequencePtr Rewind();

    // Refers to the member itself, so it changes with the next Show or Hide; copy it to keep one
    // run.
    engine::SequencePtr const& Sequence() const { return m_Sequence; }

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_TweenAnims", &TweenAnimSeq::m_TweenAnims);
    }

private:
    engine::SequencePtr Build(bool reversed);

    // List order is play order; entries with no animation are skipped.
    std::vector<TweenAnim> m_TweenAnims;
    engine::SequencePtr m_Sequence;
};

}
