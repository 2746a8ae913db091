/*
 * Looks the particle system up once, in Awake, and forwards its stop event to OnStopped; without
 * one nothing is wired.
 */
#include "framework/ui/ParticleEvent.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ParticleSystem.h"

namespace Varnock {

void ParticleEvent::Awake()
{
    if (auto* particles = GetSceneObject().GetComponent<engine::ParticleSystem>())
        particles->OnStopped.AddUnique(engine::HandlerKey::Explicit(this), [this] { OnStopped.Invoke(); }, this);
}

}
