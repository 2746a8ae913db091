#pragma once

#include "game/ui/achievement/UIRewardSlot.h"

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <array>
#include <cstdint>
#include <vector>

// The achievement list: how many achievements are cleared out of all, with a progress bar, and one row per
// achievement in table order. The list only shows; achievements are recorded by the achievement checks.
// Rows are made a step at a time, a second apart, so a long table never builds in one frame.
class UIReward : public Varnock::SUI {
public:
    enum class kNOTIFY : std::int32_t { UpdateState = 0 };

    static constexpr int kSLOT_POOL_COUNT = 10;
    // Rows made in one step of the row routine.
    static constexpr int kSLOTS_PER_STEP = 11;
    // Seconds between two steps.
    static constexpr float kSTEP_WAIT = 1.0f;

    void Initialization() override;
    void DisposeObject() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TextOfCurrentCount", &UIReward::m_TextOfCurrentCount);
        type.Field("m_TextOfMaxCount", &UIReward::m_TextOfMaxCount);
        type.Field("m_ImageOfProgress", &UIReward::m_ImageOfProgress);
        type.Field("m_RectTransOfSlot", &UIReward::m_RectTransOfSlot);
        type.Field("m_VerticalLayoutGroup", &UIReward::m_VerticalLayoutGroup);
        type.Field("m_ScrollRect", &UIReward::m_ScrollRect);
        type.Action("OnEscapeEvent", &UIReward::OnEscapeEvent);
    }

private:
    void UpdateSlot();
    void DisposeSlots();
    engine::Routine CreateSlots();

    engine::Ref<engine::Label> m_TextOfCurrentCount;
    engine::Ref<engine::Label> m_TextOfMaxCount;
    engine::Ref<engine::Image> m_ImageOfProgress;
    engine::Ref<engine::RectTransform> m_RectTransOfSlot;
    engine::Ref<engine::VerticalLayoutGroup> m_VerticalLayoutGroup;
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    std::vector<engine::Ref<UIRewardSlot>> m_ListOfRewardSlot;
    engine::RoutineHandle m_Coroutine;
};

constexpr auto EnumNameTable(UIReward::kNOTIFY)
{
    using E = UIReward::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateState, "UpdateState" } });
}
