/*
 * Builds each spark as a child object with an image and a tween sequence that destroys it at the
 * end. Play keeps no list of them: IsAlive and Clear find the sparks among the children by name.
 * Bursts may overlap, as Play leaves earlier sparks alone.
 */
#include "game/ui/common/UIParticleEffect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace {

// The mark by which IsAlive and Clear tell sparks from other children, so no other child should
// bear this name.
constexpr char kSPARK_NAME[] = "Spark";

}

void UIParticleEffect::Play()
{
    engine::Scene& scene = GetSceneObject().GetScene();
    // The golden angle spreads any number of sparks evenly without a random source, so every burst looks alike.
    constexpr float kGoldenAngle = 2.39996323f;
    // A count of zero or less makes no sparks.
    for (int i = 0; i < m_Count; ++i) {
        engine::SceneObject& spark = scene.CreateObject(kSPARK_NAME, &CacheTransform(), true);
        auto* rect = spark.GetRectTransform();
        // Both anchors sit at the parent's centre, so the anchored position is the offset from it
        // and the flight starts at zero.
        rect->SetAnchorMin({ 0.5f, 0.5f });
        rect->SetAnchorMax({ 0.5f, 0.5f });
        rect->SetSizeDelta({ m_Size, m_Size });
        rect->SetAnchoredPosition({ 0, 0 });
        auto& image = spark.AddComponent<engine::Image>();
        image.SetSprite(m_Sprite);
        image.SetColor(m_Color);
        // Sparks fly over other widgets and must not catch their touches.
        image.SetRaycastTarget(false);

        // With the default distance of 160, spark 0 flies 160 at angle 0, spark 1 flies 112 at
        // about 137.5 degrees, and spark 2 flies 160 at about 275 degrees.
        float const angle = kGoldenAngle * static_cast<float>(i);
        // Alternate sparks fly a little shorter, so the burst is a cloud rather than a ring.
        float const reach = m_Distance * (i % 2 == 0 ? 1.0f : 0.7f);
        engine::Vec2 const end { std::cos(angle) * reach, std::sin(angle) * reach };
        auto fly = engine::DOAnchorPos(*rect, end, m_Lifetime, false);
        fly->SetEase(engine::Ease::OutCubic);
        auto fade = engine::DOFade(image, 0, m_Lifetime);
        fade->SetEase(engine::Ease::InQuad);
        auto sequence = engine::Tweens::NewSequence();
        // Flight, fade and shrinking start together and share one lifetime, so the spark is gone
        // from sight when it is destroyed.
        sequence->Append(fly).Join(fade).Join(engine::DOScale(*rect, { 0.3f, 0.3f, 1 }, m_Lifetime));
        // The spark may be destroyed before its tween ends, by Clear for one, so the callback
        // holds a reference it can test.
        engine::Ref<engine::SceneObject> alive(spark);
        sequence->OnComplete([alive] {
            if (engine::SceneObject* done = alive.Get())
                done->GetScene().Destroy(*done);
        });
        sequence->Play();
    }
}

bool UIParticleEffect::IsAlive() const
{
    auto const& transform = CacheTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        engine::SceneObject const& child = transform.GetChild(i)->GetSceneObject();
        // A spark already marked for destruction can still be listed as a child, but no longer
        // counts.
        if (child.Name() == kSPARK_NAME && !child.IsDestroyPending())
            return true;
    }
    return false;
}

void UIParticleEffect::Clear()
{
    auto& transform = CacheTransform();
    // Runs from the last child to the first, so a removal does not shift the ones still to be
    // visited.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject& child = transform.GetChild(i)->GetSceneObject();
        if (child.Name() == kSPARK_NAME)
            child.GetScene().Destroy(child);
    }
}
