/*
 * Plays a pooled effect for each pointer release. Initialization must create the pool before
 * effects can be popped. ScreenTouchEvent places an effect and starts one PlayTouchEffect routine
 * for it, which returns the effect to the pool at the end. m_Playing tracks the effects in
 * between, so that DisposeObject can destroy them.
 */
#include "framework/manager/MobileScreenManager.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/ui/CanvasManager.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <string>

namespace Varnock {

void MobileScreenManager::Initialization(std::string_view touchEffectTemplate)
{
    PoolManager::Instance().Create<UITouchEffect>(std::string(touchEffectTemplate), kPOOL_COUNT);
}

void MobileScreenManager::Update()
{
    if (engine::Input::GetPointerUp())
        ScreenTouchEvent();
}

void MobileScreenManager::ScreenTouchEvent()
{
    engine::Canvas* canvas = CanvasManager::Instance().GetCanvas(kTAG::ParticleCanvas);
    if (!canvas)
        return;
    engine::Vec2 const world = UtilManager::Instance().ScreenToWorldPoint(engine::Input::PointerPosition());
    // The effect is parented to the canvas, so its position has to be in canvas space, reached by
    // way of world space.
    engine::Vec2 const local = canvas->GetTransform().InverseTransformPoint(world);
    UITouchEffect* effect = PoolManager::Instance().Pop<UITouchEffect>(&canvas->GetTransform());
    if (!effect)
        return;
    effect->Initialize();
    effect->GetTransform().SetLocalPosition({ local.x, local.y, 0 });
    StartRoutine(PlayTouchEffect(engine::Ref<UITouchEffect>(effect)));
}

engine::Routine MobileScreenManager::PlayTouchEffect(engine::Ref<UITouchEffect> effect)
{
    // Drops references to effects destroyed elsewhere, so the list does not collect dead entries.
    std::erase_if(m_Playing, [](auto const& playing) { return !playing; });
    m_Playing.push_back(effect);
    effect->PlayEffect();
    // Also ends when the effect is destroyed during play, hence the second test before Push.
    engine::WaitWhile const stillPlaying { [effect] { return effect && effect->IsAlive(); } };
    co_await stillPlaying;
    // Leaves the list before going back to the pool; otherwise DisposeObject could destroy an
    // effect the pool owns.
    std::erase_if(m_Playing, [&](auto const& playing) { return !playing || playing.Get() == effect.Get(); });
    if (effect)
        PoolManager::Instance().Push<UITouchEffect>(effect.Get());
}

void MobileScreenManager::DisposeObject()
{
    for (auto const& playing : m_Playing)
        if (UITouchEffect* effect = playing.Get())
            effect->GetSceneObject().GetScene().Destroy(effect->GetSceneObject());
    m_Playing.clear();
    SingletonGameObject<MobileScreenManager>::DisposeObject();
}

}
