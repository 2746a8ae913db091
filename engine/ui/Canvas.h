#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/StateChanges.h"

#include <cstdint>

namespace engine {

// A surface that UI is drawn on. Canvases draw by sorting order, then hierarchy order; a nested canvas
// draws with its parent unless it overrides the sorting. A root canvas covers the whole screen in design
// units (its scaler decides how big a design unit is).
class Canvas : public Component {
public:
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { AssignState(m_SortingOrder, order); }
    bool OverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { AssignState(m_OverrideSorting, value); }

    bool IsRootCanvas() const;
    // Of a root canvas: whether this frame's layout pass will run, something it reads having changed
    // since the tree was last found laid out.
    bool LayoutDue() const;
    Canvas* RootCanvas();
    // Scale from design units to screen pixels (1 without a scaler).
    float ScaleFactor() const { return m_ScaleFactor; }

    // Lays a root canvas over the screen: pivot in the centre, size in design units, scaled to pixels.
    void FitToScreen(Vec2 screenPixels);

    // Late among the late updates, so that layout sees what every screen changed this frame.
    int ExecutionOrder() const override { return kLAYOUT_EXECUTION_ORDER; }
    static constexpr int kLAYOUT_EXECUTION_ORDER = 1000;

    void Awake() override;
    void LateUpdate() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("sortingOrder", &Canvas::m_SortingOrder);
        type.Field("overrideSorting", &Canvas::m_OverrideSorting);
    }

private:
    int m_SortingOrder { 0 };
    bool m_OverrideSorting { false };
    float m_ScaleFactor { 1 };
    // The counts of changes below the canvas and of unscoped changes before the last layout pass, kept when
    // that pass changed nothing: while both still read so, the tree is laid out as it was and the pass is
    // skipped.
    std::uint64_t m_SettledChanges { 0 };
    std::uint64_t m_SettledUnscoped { 0 };
};

// Decides the scale of a root canvas from the screen size and a reference resolution.
class CanvasScaler : public Component {
public:
    enum class kSCALE_MODE { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    Vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { m_ReferenceResolution = resolution; }
    // 0 matches the width, 1 the height, values between blend them.
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_MatchWidthOrHeight = match; }
    kSCALE_MODE ScaleMode() const { return m_ScaleMode; }
    void SetScaleMode(kSCALE_MODE mode) { m_ScaleMode = mode; }
    float ConstantScaleFactor() const { return m_ScaleFactor; }
    void SetConstantScaleFactor(float factor) { m_ScaleFactor = factor; }

    float ScaleFactorFor(Vec2 screenPixels) const;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("referenceResolution", &CanvasScaler::m_ReferenceResolution);
        type.Field("matchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
        type.Field("scaleMode", &CanvasScaler::m_ScaleMode);
        type.Field("scaleFactor", &CanvasScaler::m_ScaleFactor);
    }

private:
    Vec2 m_ReferenceResolution { 1920, 1080 };
    float m_MatchWidthOrHeight { 0 };
    kSCALE_MODE m_ScaleMode { kSCALE_MODE::ScaleWithScreenSize };
    float m_ScaleFactor { 1 };
};

constexpr auto EnumNameTable(CanvasScaler::kSCALE_MODE)
{
    using E = CanvasScaler::kSCALE_MODE;
    return std::to_array<EnumEntry<E>>({ { E::ConstantPixelSize, "ConstantPixelSize" }, { E::ScaleWithScreenSize, "ScaleWithScreenSize" } });
}

// Lets pointer events reach the graphics of its canvas.
class GraphicRaycaster : public Component {
public:
    bool IgnoreReversedGraphics() const { return m_IgnoreReversedGraphics; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("ignoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics);
    }

private:
    bool m_IgnoreReversedGraphics { true };
};

}
