#pragma once

#include "game/data/table/ObjectData.h"
#include "game/data/table/ObjectPositionData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

#include <optional>
#include <string_view>
#include <vector>

class UIStoryObject;

// One touchable spot of a search scene: where it sits, the dot that marks it (pulsing until its object is
// found) and what a touch does. The search screen pops these from the pool for every redraw; the position
// authoring tool places them without a screen, so a spot works on its own as well.
class UIStoryObjectSlot : public Varnock::SBehaviour, public engine::IPointerEnterHandler {
public:
    static constexpr int kLOOP_BREAK = 0;
    static constexpr int kLOOP_START = -1;
    static constexpr std::string_view kSPRITE_DOT = "bt_object";
    static constexpr std::string_view kSPRITE_DOT_DONE = "bt_object_done";

    // Without an action (the authoring tool) the dot is left as the template draws it.
    void UpdatePositionData(ObjectPositionData const& data, std::optional<NextActionData> const& nextActionData);
    void UpdateRectPosition();
    void UpdateDotImage();
    void OnTouch();
    void PlaySFX(bool isPointer);
    void OnPointerEnter(engine::PointerEventData& data) override;
    // Back to the pool, ready for the next scene.
    void DisposeObject() override;

    // The screen whose one-action-at-a-time rule this spot follows; none for the authoring tool.
    void SetOwner(UIStoryObject* owner);

    int PosIndex() const { return m_PositionData ? m_PositionData->INDEX : 0; }
    engine::Vec2 RectPos() const;
    engine::Vec2 RectDotPos() const;
    int DotDirection() const;
    // The quadrant of a rotation in degrees, any sign: 0 for [0, 90), 1 for [90, 180), 2, 3.
    static int GetDotDirection(float degrees);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfDot", &UIStoryObjectSlot::m_ImageOfDot);
        type.Field("m_RedDotRoot", &UIStoryObjectSlot::m_RedDotRoot);
        type.Field("m_RedDotEffectRoot", &UIStoryObjectSlot::m_RedDotEffectRoot);
        type.Field("m_TweenAnimations", &UIStoryObjectSlot::m_TweenAnimations);
        type.Action("OnTouch", &UIStoryObjectSlot::OnTouch);
    }

private:
    bool IsFound() const;

    engine::Ref<engine::Image> m_ImageOfDot;
    engine::Ref<engine::RectTransform> m_RedDotRoot;
    engine::Ref<engine::SceneObject> m_RedDotEffectRoot;
    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;
    std::optional<NextActionData> m_NextActionData;
    std::optional<ObjectPositionData> m_PositionData;
    engine::Ref<UIStoryObject> m_Owner;
    bool m_IsTouch { false };
};
