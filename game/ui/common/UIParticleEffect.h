#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Math.h"

#include <memory>

// A burst of sparks on the UI: each Play throws m_Count copies of the sprite outwards from the object's
// centre, evenly spread round the circle, shrinking and fading over their lifetime. The sparks are child
// objects with tweens of their own, so they die with the effect.
class UIParticleEffect : public Varnock::SBehaviour {
public:
    void Play();
    // True while a spark of the last bursts still flies.
    bool IsAlive() const;

    void DisposeObject() override { Clear(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Sprite", &UIParticleEffect::m_Sprite);
        type.Field("m_Color", &UIParticleEffect::m_Color);
        type.Field("m_Count", &UIParticleEffect::m_Count);
        type.Field("m_Size", &UIParticleEffect::m_Size);
        type.Field("m_Distance", &UIParticleEffect::m_Distance);
        type.Field("m_Lifetime", &UIParticleEffect::m_Lifetime);
    }

private:
    void Clear();

    std::shared_ptr<engine::Sprite const> m_Sprite;
    engine::Color m_Color { 1, 1, 1, 1 };
    int m_Count { 12 };
    float m_Size { 24 };
    float m_Distance { 160 };
    float m_Lifetime { 0.6f };
};
