#pragma once

#include "game/data/table/AchieveData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the achievement list, pooled: the achievement's icon (lit once cleared), title, description,
// the votes it grants and, once cleared, the day it was cleared.
class UIRewardSlot : public Varnock::SBehaviour {
public:
    void UpdateUI(AchieveData const* data);
    // Back to its pool.
    void DisposeObject() override;

    // The clear time (epoch milliseconds, UTC) as the player's local date, "yyyy/MM/dd".
    static std::string ClearDateText(std::int64_t milliseconds);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfIcon", &UIRewardSlot::m_ImageOfIcon);
        type.Field("m_ImageOfRewardIcon", &UIRewardSlot::m_ImageOfRewardIcon);
        type.Field("m_TextOfName", &UIRewardSlot::m_TextOfName);
        type.Field("m_TextOfDesc", &UIRewardSlot::m_TextOfDesc);
        type.Field("m_TextOfClearDate", &UIRewardSlot::m_TextOfClearDate);
        type.Field("m_TextOfRewardQty", &UIRewardSlot::m_TextOfRewardQty);
        type.Field("m_ArrayOfClearObject", &UIRewardSlot::m_ArrayOfClearObject);
        type.Field("m_RootOfUnClear", &UIRewardSlot::m_RootOfUnClear);
    }

private:
    engine::Ref<engine::Image> m_ImageOfIcon;
    engine::Ref<engine::Image> m_ImageOfRewardIcon;
    engine::Ref<engine::Label> m_TextOfName;
    engine::Ref<engine::Label> m_TextOfDesc;
    engine::Ref<engine::Label> m_TextOfClearDate;
    engine::Ref<engine::Label> m_TextOfRewardQty;
    std::vector<engine::Ref<engine::SceneObject>> m_ArrayOfClearObject;
    engine::Ref<engine::SceneObject> m_RootOfUnClear;
};
