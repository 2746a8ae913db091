#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace engine {

// A small UI particle emitter: particles are thrown out from the middle of its rectangle for the emission's
// duration (a burst at the start, then a rate a second), fly with a speed and gravity, and change size and
// colour over their life. It simulates itself on scaled time and draws as a graphic, so every renderer that
// draws canvases draws it. A seed makes each play of the same emitter throw the same particles.
class ParticleSystem : public Graphic {
public:
    enum class kSHAPE : std::int32_t { Square = 0, Spark = 1 };

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age { 0 };
        float lifetime { 1 };
    };

    // Starts the emission afresh; particles of the last play are dropped.
    void Play();
    // Ends the emission; particles in the air live out their life.
    void Stop() { m_Emitting = false; }
    // Ends the emission and drops every particle at once.
    void Clear();
    // Emitting, or particles still in the air.
    bool IsAlive() const { return m_Emitting || !m_Particles.empty(); }
    bool IsEmitting() const { return m_Emitting; }

    float RateMultiplier() const { return m_RateMultiplier; }
    void SetRateMultiplier(float multiplier) { m_RateMultiplier = multiplier; }
    float RateOverTime() const { return m_RateOverTime; }
    void SetRateOverTime(float rate) { m_RateOverTime = rate; }
    int BurstCount() const { return m_BurstCount; }
    void SetBurstCount(int count) { m_BurstCount = count; }
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    bool Looping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }
    void SetLifetime(Vec2 range) { m_Lifetime = range; }
    void SetSpeed(Vec2 range) { m_Speed = range; }
    // Size at birth (x) and at death (y).
    void SetSize(Vec2 size) { AssignMesh(m_Size, size); }
    void SetColorOverLife(engine::Color start, engine::Color end)
    {
        AssignMesh(m_StartColor, start);
        AssignMesh(m_EndColor, end);
    }
    void SetGravity(Vec2 gravity) { m_Gravity = gravity; }

    // Particles thrown since the last Play.
    int EmittedCount() const { return m_EmittedCount; }
    std::vector<Particle> const& Particles() const { return m_Particles; }

    // Raised once each time a play has run out: the emission over and the last particle gone (a Stop
    // counts when its particles are gone; a Clear, which drops them, counts at once).
    Event<void()> OnStopped;

    // Advances the emission and the particles by a duration of scaled time.
    void Simulate(float deltaTime);

    void Awake() override;
    void Update() override;
    void PopulateMesh(UIMesh& mesh, GraphicContext const& context) override;
    // The mesh is built again when a particle was born, moved or died; an idle system keeps its (empty) one.
    bool KeepsMesh() const override { return true; }
    bool Raycast(Vec2) const override { return false; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Graphic::Describe(type);
        type.Field("m_Duration", &ParticleSystem::m_Duration);
        type.Field("m_Looping", &ParticleSystem::m_Looping);
        type.Field("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake);
        type.Field("m_RateOverTime", &ParticleSystem::m_RateOverTime);
        type.Field("m_RateMultiplier", &ParticleSystem::m_RateMultiplier);
        type.Field("m_BurstCount", &ParticleSystem::m_BurstCount);
        type.Field("m_MaxParticles", &ParticleSystem::m_MaxParticles);
        type.Field("m_Lifetime", &ParticleSystem::m_Lifetime);
        type.Field("m_Speed", &ParticleSystem::m_Speed);
        type.Field("m_Angle", &ParticleSystem::m_Angle);
        type.Field("m_Size", &ParticleSystem::m_Size);
        type.Field("m_StartColor", &ParticleSystem::m_StartColor);
        type.Field("m_EndColor", &ParticleSystem::m_EndColor);
        type.Field("m_Gravity", &ParticleSystem::m_Gravity);
        type.Field("m_Shape", &ParticleSystem::m_Shape);
        type.Field("m_Seed", &ParticleSystem::m_Seed);
    }

private:
    void Emit();
    void ReportStopIfOver();

    // Seconds of emission per play (per pass when looping).
    float m_Duration { 0.3f };
    bool m_Looping { false };
    bool m_PlayOnAwake { false };
    // Particles a second, times the multiplier.
    float m_RateOverTime { 10 };
    float m_RateMultiplier { 1 };
    // Particles thrown at once when a play (or a looping pass) begins.
    int m_BurstCount { 0 };
    // No more particles than this are in the air at once.
    int m_MaxParticles { 500 };
    // Seconds a particle lives, from x to y.
    Vec2 m_Lifetime { 0.5f, 0.9f };
    // Units a second at launch, from x to y.
    Vec2 m_Speed { 200, 500 };
    // Launch direction in degrees (0 is to the right, counter-clockwise), from x to y.
    Vec2 m_Angle { 0, 360 };
    // Size at birth (x) and at death (y).
    Vec2 m_Size { 18, 4 };
    // Colour at birth and at death, times the graphic's colour.
    engine::Color m_StartColor { 1, 1, 1, 1 };
    engine::Color m_EndColor { 1, 1, 1, 0 };
    Vec2 m_Gravity { 0, 0 };
    kSHAPE m_Shape { kSHAPE::Square };
    std::uint32_t m_Seed { 7 };

    bool m_Emitting { false };
    // A play whose end has not been reported yet.
    bool m_Playing { false };
    float m_Time { 0 };
    float m_EmitCarry { 0 };
    int m_EmittedCount { 0 };
    std::vector<Particle> m_Particles;
    std::minstd_rand m_Random;
};

constexpr auto EnumNameTable(ParticleSystem::kSHAPE)
{
    using E = ParticleSystem::kSHAPE;
    return std::to_array<EnumEntry<E>>({ { E::Square, "Square" }, { E::Spark, "Spark" } });
}

}
