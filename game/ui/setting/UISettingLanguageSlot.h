#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"

#include <memory>

// One entry of the open language list: the pointer over it scrolls the list so that the entry comes to
// the middle of the view.
class UISettingLanguageSlot : public Varnock::SBehaviour, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    static constexpr float kSLOT_MOVE_DURATION = 0.3f;

    engine::Ref<engine::ScrollRect> m_ScrollRect;

    void DisposeObject() override { }
    void OnPointer(bool isPointer);
    void OnPointerEnter(engine::PointerEventData&) override { OnPointer(true); }
    void OnPointerExit(engine::PointerEventData&) override { OnPointer(false); }

    // The vertical position that centres the entry; nothing when the content does not scroll.
    static std::optional<float> ScrollTarget(float slotY, float viewportHeight, float contentHeight);

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ScrollRect", &UISettingLanguageSlot::m_ScrollRect);
    }

private:
    engine::Routine MoveAfterLayout();

    std::shared_ptr<engine::Tweener<float>> m_Tween;
};
