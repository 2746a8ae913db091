#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/constants/FrameworkConstants.h"

#include <array>
#include <cstdint>

// Keeps an element out of the display cut-outs: at its first frame it moves and/or shrinks its rectangle
// by the parts of the screen outside the safe area, on the sides it names.
class NotchFrame : public Varnock::SBehaviour {
public:
    enum class kNOTCH_DIRECTION : std::int32_t { Top = 2, Bottom = 4, Left = 8, Right = 16 };
    enum class kPROPERTY : std::int32_t { Position = 2, RectSize = 4 };

    struct Offsets {
        engine::Vec3 position;
        engine::Vec2 size;
    };

    // The cut-out on one side in canvas units: its pixels over the scale factor of the frame's canvas.
    float GetNotch(kNOTCH_DIRECTION direction) const;
    // The position and size offsets for the directions set, by the rectangle's pivot.
    Offsets CacluateNotchOffset() const;
    // What the first frame does: applies the offsets to the rectangle as the properties say.
    void ApplyNotch();

    void DisposeObject() override { }
    void Awake() override;
    void Start() override { ApplyNotch(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_NotchDirection", &NotchFrame::m_NotchDirection);
        type.Field("m_CanvasTag", &NotchFrame::m_CanvasTag);
        type.Field("m_RectTransform", &NotchFrame::m_RectTransform);
        type.Field("m_EditProperty", &NotchFrame::m_EditProperty);
    }

private:
    bool HasDirection(kNOTCH_DIRECTION direction) const;
    bool HasProperty(kPROPERTY property) const;

    kNOTCH_DIRECTION m_NotchDirection { 0 };
    kTAG m_CanvasTag { kTAG::UICanvas };
    engine::Ref<engine::RectTransform> m_RectTransform;
    kPROPERTY m_EditProperty { 6 };
};

constexpr auto EnumNameTable(NotchFrame::kNOTCH_DIRECTION)
{
    using E = NotchFrame::kNOTCH_DIRECTION;
    return std::to_array<engine::EnumEntry<E>>({ { E::Top, "Top" }, { E::Bottom, "Bottom" }, { E::Left, "Left" }, { E::Right, "Right" } });
}

constexpr auto EnumNameTable(NotchFrame::kPROPERTY)
{
    using E = NotchFrame::kPROPERTY;
    return std::to_array<engine::EnumEntry<E>>({ { E::Position, "Position" }, { E::RectSize, "RectSize" } });
}
