#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <random>
#include <vector>

// The favor toast's burst: sparks thrown out from the middle of its rectangle for a short while, fading and
// shrinking as they fall. It simulates and draws itself, so the burst needs no particle engine. The emission
// rate of the template is multiplied by the strength of the change being shown.
class UIStoryFavorParticle : public engine::Graphic {
public:
    struct Particle {
        engine::Vec2 position;
        engine::Vec2 velocity;
        float age { 0 };
        float lifetime { 1 };
    };

    // Starts a burst afresh; sparks of the last one are dropped.
    void Play();
    void Stop() { m_Emitting = false; }
    void Clear();
    // Emitting, or sparks still in the air.
    bool IsAlive() const { return m_Emitting || !m_Particles.empty(); }

    float RateMultiplier() const { return m_RateMultiplier; }
    void SetRateMultiplier(float multiplier) { m_RateMultiplier = multiplier; }
    // Sparks thrown since the last Play.
    int EmittedCount() const { return m_EmittedCount; }

    // Advances the burst by a duration of scaled time.
    void Simulate(float deltaTime);
    void Update() override;
    void PopulateMesh(engine::UIMesh& mesh, engine::GraphicContext const& context) override;
    bool Raycast(engine::Vec2) const override { return false; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        engine::Graphic::Describe(type);
        type.Field("m_Duration", &UIStoryFavorParticle::m_Duration);
        type.Field("m_RateOverTime", &UIStoryFavorParticle::m_RateOverTime);
        type.Field("m_RateMultiplier", &UIStoryFavorParticle::m_RateMultiplier);
        type.Field("m_Lifetime", &UIStoryFavorParticle::m_Lifetime);
        type.Field("m_Speed", &UIStoryFavorParticle::m_Speed);
        type.Field("m_Size", &UIStoryFavorParticle::m_Size);
        type.Field("m_Gravity", &UIStoryFavorParticle::m_Gravity);
        type.Field("m_Seed", &UIStoryFavorParticle::m_Seed);
    }

private:
    void Emit();

    // Seconds of emission per burst.
    float m_Duration { 0.3f };
    // Sparks a second before the multiplier.
    float m_RateOverTime { 10 };
    float m_RateMultiplier { 1 };
    // Seconds a spark lives, from x to y.
    engine::Vec2 m_Lifetime { 0.5f, 0.9f };
    // Units a second at launch, from x to y.
    engine::Vec2 m_Speed { 200, 500 };
    // Spark size at birth (x) and at death (y).
    engine::Vec2 m_Size { 18, 4 };
    engine::Vec2 m_Gravity { 0, -600 };
    // The same burst every time for the same seed, so pictures of it can be compared.
    std::uint32_t m_Seed { 7 };

    bool m_Emitting { false };
    float m_Time { 0 };
    float m_EmitCarry { 0 };
    int m_EmittedCount { 0 };
    std::vector<Particle> m_Particles;
    std::minstd_rand m_Random;
};
