#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"

#include <vector>

namespace Varnock {

// Plays every authored animation of its object together as one sequence.
class TweenAnimationArray : public engine::Component {
public:
    // Filled with every animation on this object when the template names none.
    std::vector<engine::Ref<engine::TweenAnimation>> Animations;

    engine::SequencePtr CreateAndPlay();
    void CreateAndPlayVOID() { CreateAndPlay(); }
    void DOComplete(bool withCallbacks);
    void DOCompleteWithOutCallback();
    void DOKill(bool complete);

    engine::SequencePtr const& Sequence() const { return m_Sequence; }

    void Awake() override;
    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("Animations", &TweenAnimationArray::Animations);
    }

private:
    engine::SequencePtr m_Sequence;
};

}
