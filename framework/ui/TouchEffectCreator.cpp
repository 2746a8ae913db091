/*
 * Turns finished touches into pooled effects. OnTouchForBuild, driven by Update, converts the
 * position of each ended touch to canvas space and hands it to CreateTouchEffect, which pops an
 * effect, places it and shows it. The effect goes back through its own DisposeObject. The touch
 * list lives in the run's locals and stays as set until SetTouches replaces it.
 */
#include "framework/ui/TouchEffectCreator.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace Varnock {

namespace {

struct TouchList {
    std::vector<TouchPoint> touches;
};

}

// The type named here is the one Initialization creates and CreateTouchEffect pops, so returned
// effects are found again.
void UIBaseTouchEffect::DisposeObject() { PoolManager::Instance().Push<UIBaseTouchEffect>(this); }

void BaseTouchEffect::DisposeObject() { PoolManager::Instance().Push<BaseTouchEffect>(this); }

std::vector<TouchPoint> const& TouchScreen::Touches() { return engine::Runtime::Current().Locals().Get<TouchList>().touches; }

void TouchScreen::SetTouches(std::vector<TouchPoint> touches) { engine::Runtime::Current().Locals().Get<TouchList>().touches = std::move(touches); }

TouchEffectCreator::TouchEffectCreator()
    : kSCREEN_TO_CANVASSPACE(engine::Screen::Size() * 0.5f)
{
}

void TouchEffectCreator::Awake()
{
    // An authored canvas wins; only an unset one is looked up on this object. If that finds none,
    // effects go under this object's own transform.
    if (!m_EffectCanvas)
        m_EffectCanvas = engine::Ref<engine::Canvas>(GetSceneObject().GetComponent<engine::Canvas>());
    Initialization();
}

void TouchEffectCreator::Initialization() { PoolManager::Instance().Create<UIBaseTouchEffect>(m_TouchEffectPrefab, m_TouchEffectCount); }

void TouchEffectCreator::Update()
{
    if (engine::Input::GetPointerDown() || !TouchScreen::Touches().empty())
        OnTouchForBuild();
}

// Moves the origin from the screen corner to its centre, then divides by the canvas scale. On a
// 1000 by 800 screen at scale 2, the point (700, 500) becomes (200, 100) and then (100, 50),
// before clamping.
engine::Vec2 TouchEffectCreator::ToCanvas(engine::Vec2 screen) const
{
    engine::Canvas const* canvas = m_EffectCanvas.Get();
    // A missing canvas or a scale of zero or less counts as 1, which keeps the division defined.
    float const scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
    engine::Vec2 const centred { (screen.x - kSCREEN_TO_CANVASSPACE.x) / scale, (screen.y - kSCREEN_TO_CANVASSPACE.y) / scale };
    return UtilManager::Instance().ClampPositionWithScreenSize(centred);
}

void TouchEffectCreator::OnTouchForBuild()
{
    for (TouchPoint const& touch : TouchScreen::Touches())
        if (touch.ended)
            CreateTouchEffect(ToCanvas(touch.position));
}

void TouchEffectCreator::OnTouchForEditor() { CreateTouchEffect(ToCanvas(engine::Input::PointerPosition())); }

void TouchEffectCreator::CreateTouchEffect(engine::Vec2 position)
{
    engine::Transform* parent = m_EffectCanvas ? &m_EffectCanvas->GetTransform() : &GetTransform();
    PoolManager& pool = PoolManager::Instance();
    UIBaseTouchEffect* effect = pool.Pop<UIBaseTouchEffect>(parent);
    if (!effect) {
        Initialization();
        effect = pool.Pop<UIBaseTouchEffect>(parent);
    }
    if (!effect)
        return;
    effect->GetTransform().SetLocalPosition({ position.x, position.y, 0 });
    effect->Show();
}

}
