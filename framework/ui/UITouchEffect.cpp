/*
 * Plays a group of particle systems as one effect. Initialize collects the systems under the root
 * object once and must run before PlayEffect, which otherwise has none to start. IsAlive holds
 * while at least one collected system still exists and is alive.
 */
#include "framework/ui/UITouchEffect.h"

#include <algorithm>

namespace Varnock {

void UITouchEffect::Initialize()
{
    if (m_isInitialized)
        return;
    m_isInitialized = true;
    if (engine::SceneObject* root = m_particle.Get())
        for (engine::ParticleSystem* system : root->GetComponentsInChildren<engine::ParticleSystem>(true))
            m_particles.emplace_back(system);
}

void UITouchEffect::PlayEffect()
{
    Show();
    for (auto const& system : m_particles)
        if (engine::ParticleSystem* particles = system.Get())
            particles->Play();
}

bool UITouchEffect::IsAlive() const
{
    return std::ranges::any_of(m_particles, [](auto const& system) { return system && system->IsAlive(); });
}

}
