#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutRebuilder.h"

#include <cmath>

namespace engine {

namespace {

Vec2 ScreenPixels()
{
    if (Platform* platform = Runtime::Current().GetPlatform())
        return platform->ScreenSize();
    return { 1920, 1080 };
}

}

bool Canvas::IsRootCanvas() const
{
    SceneObject const* parent = GetSceneObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

bool Canvas::LayoutDue() const
{
    return GetSceneObject().LayoutChanges() != m_SettledChanges || StateChanges::UnscopedGeneration() != m_SettledUnscoped;
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>())
            root = canvas;
    return root;
}

void Canvas::FitToScreen(Vec2 screen)
{
    RectTransform* rect = GetRectTransform();
    if (!rect || !IsRootCanvas())
        return;
    auto* scaler = GetSceneObject().GetComponent<CanvasScaler>();
    m_ScaleFactor = scaler ? scaler->ScaleFactorFor(screen) : 1.f;
    if (m_ScaleFactor <= 0)
        m_ScaleFactor = 1;
    rect->SetAnchorMin({ 0, 0 });
    rect->SetAnchorMax({ 0, 0 });
    rect->SetPivot({ 0.5f, 0.5f });
    rect->SetSizeDelta(screen / m_ScaleFactor);
    rect->SetLocalScale({ m_ScaleFactor, m_ScaleFactor, 1 });
    rect->SetLocalPosition(Vec3(screen * 0.5f, 0));
}

void Canvas::Awake()
{
    FitToScreen(ScreenPixels());
}

void Canvas::LateUpdate()
{
    if (!IsRootCanvas())
        return;
    FitToScreen(ScreenPixels());
    // Layout runs after every script of the frame has changed what it wanted, and before drawing. A pass
    // that moved nothing has found the tree laid out; the next one would too unless something it reads has
    // changed since, below this canvas (an animation on another canvas leaves this one alone, and so does a
    // move that no layout group places, such as a scrolled list's content) or anywhere (the language of the
    // texts).
    SceneObject const& object = GetSceneObject();
    std::uint64_t const changes = object.LayoutChanges();
    std::uint64_t const unscoped = StateChanges::UnscopedGeneration();
    if (changes == m_SettledChanges && unscoped == m_SettledUnscoped)
        return;
    LayoutRebuilder::RebuildTree(GetSceneObject());
    bool const settled = object.LayoutChanges() == changes && StateChanges::UnscopedGeneration() == unscoped;
    m_SettledChanges = settled ? changes : 0;
    m_SettledUnscoped = settled ? unscoped : 0;
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const
{
    if (m_ScaleMode == kSCALE_MODE::ConstantPixelSize)
        return m_ScaleFactor;
    if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    // Blend in log space so that matching halfway between width and height is symmetric.
    float const logWidth = std::log2(screen.x / m_ReferenceResolution.x);
    float const logHeight = std::log2(screen.y / m_ReferenceResolution.y);
    return std::pow(2.f, logWidth + (logHeight - logWidth) * m_MatchWidthOrHeight);
}

}
