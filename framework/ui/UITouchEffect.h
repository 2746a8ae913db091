#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ParticleSystem.h"

#include <vector>

namespace Varnock {

// The burst shown where the player lifts a finger: a pooled copy of its template, played, and returned to
// the pool once every particle system under it has run out.
class UITouchEffect : public SBehaviour {
public:
    // The first time only: collects the particle systems under the effect's root, its children included.
    void Initialize();
    void PlayEffect();
    // A collected particle system is still emitting or has particles in the air; false with none.
    bool IsAlive() const;

    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_particle", &UITouchEffect::m_particle);
    }

private:
    engine::Ref<engine::SceneObject> m_particle;
    std::vector<engine::Ref<engine::ParticleSystem>> m_particles;
    bool m_isInitialized { false };
};

}
