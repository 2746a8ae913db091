/*
 * Moves, emits and draws the sparks of one burst. Play clears the state and reseeds the generator,
 * Update passes the frame time to Simulate while something is alive, and PopulateMesh builds two
 * triangles for each spark. Simulate moves the old sparks before it emits, so a new one is first
 * drawn at the centre.
 */
#include "game/ui/story/UIStoryFavorParticle.h"

#include "engine/core/Time.h"
#include "engine/render/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float Between(std::minstd_rand& random, engine::Vec2 range)
{
    // The distribution needs its lower bound first; sorting lets a range of 500 to 200 work like
    // 200 to 500.
    std::uniform_real_distribution<float> pick(std::min(range.x, range.y), std::max(range.x, range.y));
    return pick(random);
}

}

void UIStoryFavorParticle::Play()
{
    Clear();
    m_Random.seed(m_Seed);
    m_Emitting = true;
}

void UIStoryFavorParticle::Clear()
{
    // The rate multiplier is left alone, so a value set before Play survives the clearing.
    m_Emitting = false;
    m_Time = 0;
    m_EmitCarry = 0;
    m_EmittedCount = 0;
    m_Particles.clear();
}

void UIStoryFavorParticle::Update()
{
    if (IsAlive())
        Simulate(engine::Time::DeltaTime());
}

void UIStoryFavorParticle::Simulate(float deltaTime)
{
    if (deltaTime <= 0)
        return;
    for (Particle& particle : m_Particles) {
        particle.age += deltaTime;
        particle.velocity.x += m_Gravity.x * deltaTime;
        particle.velocity.y += m_Gravity.y * deltaTime;
        particle.position.x += particle.velocity.x * deltaTime;
        particle.position.y += particle.velocity.y * deltaTime;
    }
    std::erase_if(m_Particles, [](Particle const& particle) { return particle.age >= particle.lifetime; });

    if (!m_Emitting)
        return;
    // Only the part of the frame inside the emission window counts: with 0.3 s of emission, 0.25 s
    // elapsed and a 0.1 s frame, that is 0.05 s.
    float const step = std::min(deltaTime, std::max(0.f, m_Duration - m_Time));
    m_Time += deltaTime;
    // Fractions carry over between frames. At 50 sparks a second and steps of 0.016 s, the first
    // adds 0.8 and emits nothing; the second reaches 1.6, emits one and keeps 0.6.
    m_EmitCarry += step * std::max(0.f, m_RateOverTime * m_RateMultiplier);
    while (m_EmitCarry >= 1) {
        m_EmitCarry -= 1;
        Emit();
    }
    if (m_Time >= m_Duration)
        m_Emitting = false;
}

void UIStoryFavorParticle::Emit()
{
    float const angle = Between(m_Random, { 0, 2 * std::numbers::pi_v<float> });
    float const speed = Between(m_Random, m_Speed);
    Particle particle;
    particle.velocity = { std::cos(angle) * speed, std::sin(angle) * speed };
    // The minimum keeps PopulateMesh from dividing by zero.
    particle.lifetime = std::max(0.01f, Between(m_Random, m_Lifetime));
    m_Particles.push_back(particle);
    ++m_EmittedCount;
}

void UIStoryFavorParticle::PopulateMesh(engine::UIMesh& mesh, engine::GraphicContext const&)
{
    engine::Vec2 const centre = LocalRect().Center();
    for (Particle const& particle : m_Particles) {
        float const life = std::clamp(particle.age / particle.lifetime, 0.f, 1.f);
        // Size runs linearly over the life: from 18 to 4, a spark halfway through is 11 wide, so
        // half is 5.5.
        float const half = (m_Size.x + (m_Size.y - m_Size.x) * life) / 2;
        engine::Color color = m_Color;
        color.a *= 1 - life;
        engine::Vec2 const at { centre.x + particle.position.x, centre.y + particle.position.y };
        // A four-pointed spark: a diamond, a little longer than wide.
        int const first = mesh.AddVertex({ at.x, at.y + half * 1.4f }, color, { 0, 0 });
        mesh.AddVertex({ at.x + half * 0.6f, at.y }, color, { 0, 0 });
        mesh.AddVertex({ at.x, at.y - half * 1.4f }, color, { 0, 0 });
        mesh.AddVertex({ at.x - half * 0.6f, at.y }, color, { 0, 0 });
        mesh.AddTriangle(first, first + 1, first + 2);
        mesh.AddTriangle(first + 2, first + 3, first);
    }
}
