/*
 * Simulates and draws particles thrown from the middle of a UI rectangle. Play resets the state
 * and throws the burst, Update drives Simulate, and PopulateMesh draws whatever is in the air.
 * Changes to the particles raise the mesh version, which marks the kept mesh as outdated.
 * OnStopped is raised in one place, guarded by m_Playing, so a play reports its end at most once.
 */
#include "engine/ui/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/render/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

float Between(std::minstd_rand& random, Vec2 range)
{
    // Equal ends use up no random number. Otherwise the ends may come in either order.
    if (range.x == range.y)
        return range.x;
    std::uniform_real_distribution<float> pick(std::min(range.x, range.y), std::max(range.x, range.y));
    return pick(random);
}

Color Lerp(Color a, Color b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

}

void ParticleSystem::Awake()
{
    if (m_PlayOnAwake)
        Play();
}

// Seeding again is what makes plays repeat. A play cut short by this one does not raise OnStopped.
void ParticleSystem::Play()
{
    ++m_MeshVersion;
    m_Particles.clear();
    m_Time = 0;
    m_EmitCarry = 0;
    m_EmittedCount = 0;
    m_Random.seed(m_Seed);
    m_Emitting = true;
    m_Playing = true;
    for (int i = 0; i < m_BurstCount; ++i)
        Emit();
}

void ParticleSystem::Clear()
{
    m_Emitting = false;
    m_Time = 0;
    m_EmitCarry = 0;
    // Checked before clearing, while it can still be seen whether anything was drawn.
    if (!m_Particles.empty())
        ++m_MeshVersion;
    m_Particles.clear();
    ReportStopIfOver();
}

void ParticleSystem::Update()
{
    // The else branch reports a Stop made with no particles left in the air, when Simulate no
    // longer runs.
    if (IsAlive())
        Simulate(Time::DeltaTime());
    else
        ReportStopIfOver();
}

void ParticleSystem::Simulate(float deltaTime)
{
    if (deltaTime <= 0)
        return;
    if (!m_Particles.empty())
        ++m_MeshVersion;
    for (Particle& particle : m_Particles) {
        particle.age += deltaTime;
        particle.velocity.x += m_Gravity.x * deltaTime;
        particle.velocity.y += m_Gravity.y * deltaTime;
        particle.position.x += particle.velocity.x * deltaTime;
        particle.position.y += particle.velocity.y * deltaTime;
    }
    // Dead particles go before new ones are thrown, which frees room under the limit; new ones
    // first move in the next step.
    std::erase_if(m_Particles, [](Particle const& particle) { return particle.age >= particle.lifetime; });

    if (m_Emitting) {
        float const duration = std::max(0.f, m_Duration);
        float const rate = std::max(0.f, m_RateOverTime * m_RateMultiplier);
        float remaining = deltaTime;
        // A looping emitter starts each pass with its burst; a long frame may cover several passes.
        while (m_Emitting && remaining > 0) {
            float const step = std::min(remaining, std::max(0.f, duration - m_Time));
            // Keeps the fraction between frames: 10 a second over 0.25 s gives 2.5, so two are
            // thrown and 0.5 carries over.
            m_EmitCarry += step * rate;
            while (m_EmitCarry >= 1) {
                m_EmitCarry -= 1;
                Emit();
            }
            m_Time += step;
            remaining -= step;
            if (m_Time < duration)
                break;
            // A looping emitter without a duration would never use up the remaining time, so it
            // ends here too.
            if (!m_Looping || duration <= 0) {
                m_Emitting = false;
                break;
            }
            m_Time = 0;
            for (int i = 0; i < m_BurstCount; ++i)
                Emit();
        }
    }
    ReportStopIfOver();
}

void ParticleSystem::ReportStopIfOver()
{
    if (!m_Playing || IsAlive())
        return;
    // Cleared before raising, so a handler may call Play at once without its new play being marked
    // as over.
    m_Playing = false;
    OnStopped.Raise();
}

void ParticleSystem::Emit()
{
    // Counts attempts, including those the particle limit turns away.
    ++m_EmittedCount;
    if (static_cast<int>(m_Particles.size()) >= std::max(0, m_MaxParticles))
        return;
    float const angle = Between(m_Random, m_Angle) * std::numbers::pi_v<float> / 180;
    float const speed = Between(m_Random, m_Speed);
    Particle particle;
    particle.velocity = { std::cos(angle) * speed, std::sin(angle) * speed };
    // The lower bound keeps the division by lifetime in PopulateMesh away from zero.
    particle.lifetime = std::max(0.01f, Between(m_Random, m_Lifetime));
    m_Particles.push_back(particle);
    ++m_MeshVersion;
}

void ParticleSystem::PopulateMesh(UIMesh& mesh, GraphicContext const&)
{
    Vec2 const centre = LocalRect().Center();
    for (Particle const& particle : m_Particles) {
        float const life = std::clamp(particle.age / particle.lifetime, 0.f, 1.f);
        // Half the edge length: sizes 18 to 4 give 11 at mid-life, so 5.5.
        float const half = (m_Size.x + (m_Size.y - m_Size.x) * life) / 2;
        engine::Color const over = Lerp(m_StartColor, m_EndColor, life);
        engine::Color const color { m_Color.r * over.r, m_Color.g * over.g, m_Color.b * over.b, m_Color.a * over.a };
        if (color.a <= 0 || half <= 0)
            continue;
        Vec2 const at { centre.x + particle.position.x, centre.y + particle.position.y };
        if (m_Shape == kSHAPE::Spark) {
            // A four-pointed spark: a diamond, a little longer than wide.
            int const first = mesh.AddVertex({ at.x, at.y + half * 1.4f }, color, { 0, 0 });
            mesh.AddVertex({ at.x + half * 0.6f, at.y }, color, { 0, 0 });
            mesh.AddVertex({ at.x, at.y - half * 1.4f }, color, { 0, 0 });
            mesh.AddVertex({ at.x - half * 0.6f, at.y }, color, { 0, 0 });
            // Relies on the four vertices having consecutive indices; the two triangles share the
            // vertical diagonal.
            mesh.AddTriangle(first, first + 1, first + 2);
            mesh.AddTriangle(first + 2, first + 3, first);
        } else {
            mesh.AddQuad({ at.x - half, at.y - half }, { at.x + half, at.y + half }, color, { 0, 0 }, { 0, 0 });
        }
    }
}

}
