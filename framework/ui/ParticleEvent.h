#pragma once

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace Varnock {

// Relays the stop of the particle system on its object to an authored callback list.
class ParticleEvent : public engine::Component {
public:
    engine::ActionList OnStopped;

    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("OnStopped", &ParticleEvent::OnStopped);
    }
};

}
