/*
 * Declares a controller with two outputs, chosen by m_TYPE: viewports for a list of cameras, or
 * anchors for two bars. The type and its targets are described as fields, while the aspect is not
 * and comes in through SetAspect, the one place that starts the per-frame check.
 */
#pragma once

#include "framework/ui/Camera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <vector>

// Keeps a fixed game aspect by letterboxing: through the cameras' viewports, or with two bar images
// stretched over the parts of the screen the game does not cover.
class LetterboxController : public engine::Component {
public:
    enum class kTYPE : std::int32_t { Camera = 0, Image = 1 };
    // Named for the direction in which the bars are stacked: Vertical puts them above and below,
    // Horizontal at the sides.
    enum class kLETTERBOX_TYPE : std::int32_t { None = 0, Vertical = 1, Horizontal = 2 };

    // The target aspect (width over height); starts the per-frame check unless it runs already.
    void SetAspect(float aspect);
    void UpdateLetterboxWithCamera();
    void UpdateLetterboxWithImage();
    // Gives every camera still alive the same viewport, in fractions of the screen.
    void SetRect(engine::Rect viewport);
    // The size is the share of one bar, not of both: 0.125 covers an eighth of the screen on each
    // side.
    void SetLetterboxSize(float normalizedSize, kLETTERBOX_TYPE type);
    static void SetStretchAnchors(engine::RectTransform& rect);

    // Call it before SetAspect, which centres the bars' pivots only if the type is already Image.
    void SetType(kTYPE type) { m_TYPE = type; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_TYPE", &LetterboxController::m_TYPE);
        type.Field("m_Cameras", &LetterboxController::m_Cameras);
        type.Field("m_LetterBoxOfTop", &LetterboxController::m_LetterBoxOfTop);
        type.Field("m_LetterBoxOfBottom", &LetterboxController::m_LetterBoxOfBottom);
    }

private:
    engine::Routine CheckLetterBox();

    kTYPE m_TYPE { kTYPE::Camera };
    std::vector<engine::Ref<Varnock::Camera>> m_Cameras;
    engine::Ref<engine::RectTransform> m_LetterBoxOfTop;
    engine::Ref<engine::RectTransform> m_LetterBoxOfBottom;
    engine::Rect m_Rect {};
    // The whole screen, used when both aspects are equal.
    engine::Rect m_DefaultRect { 0, 0, 1, 1 };
    // Starts at 0, which no real screen has, so the first check with a valid size always lays out.
    float m_PrevAspect { 0 };
    float m_GameAspect { 0 };
    bool m_IsCheck { false };
};

// The array takes its length from the list, so a new enumerator needs only a new row.
constexpr auto EnumNameTable(LetterboxController::kTYPE)
{
    using E = LetterboxController::kTYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Camera, "Camera" }, { E::Image, "Image" } });
}

constexpr auto EnumNameTable(LetterboxController::kLETTERBOX_TYPE)
{
    using E = LetterboxController::kLETTERBOX_TYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::None, "None" }, { E::Vertical, "Vertical" }, { E::Horizontal, "Horizontal" } });
}
