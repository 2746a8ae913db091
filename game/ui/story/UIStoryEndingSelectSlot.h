#pragma once

#include "game/constants/SharedEnums.h"
#include "game/data/table/ChapterSeqData.h"
#include "game/ui/story/UIStorySelectSlot.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEventData.h"

#include <functional>

// One ending route of the ending selection: a pooled button for an ending chapter. A route whose affection
// requirement the current route does not meet is shown blurred with a notice and does nothing when touched.
class UIStoryEndingSelectSlot : public UIStorySelectSlot, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    // Server text of the notice under a route that cannot be chosen yet.
    static constexpr int kTEXT_FAVOR_IF = 4033;

    // Which character gets a button, and the server text of its label.
    struct ButtonTextProperty {
        kCHARACTER Character { kCHARACTER::Player };
        int ButtonIndex { 0 };

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("Character", &ButtonTextProperty::Character);
            type.Field("ButtonIndex", &ButtonTextProperty::ButtonIndex);
        }
    };

    using UIStorySelectSlot::UpdateUI;
    void UpdateUI(ChapterSeqData const& data, ButtonTextProperty const& property, std::function<void(int)> touchAction);
    void OnTouch();
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void DisposeObject() override;

    // The choice button's fields are listed here rather than taken over: its touch binding is its own pick.
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Text", &UIStoryEndingSelectSlot::m_Text);
        type.Field("m_HoverImage", &UIStoryEndingSelectSlot::m_HoverImage);
        type.Field("m_RootTransform", &UIStoryEndingSelectSlot::m_RootTransform);
        type.Field("m_ObjectOfBlur", &UIStoryEndingSelectSlot::m_ObjectOfBlur);
        type.Field("m_TextOfFavorIf", &UIStoryEndingSelectSlot::m_TextOfFavorIf);
        type.Action("OnTouch", &UIStoryEndingSelectSlot::OnTouch);
    }

private:
    engine::Ref<engine::SceneObject> m_ObjectOfBlur;
    engine::Ref<engine::Label> m_TextOfFavorIf;
    std::function<void(int)> m_TouchAction;
    ChapterSeqData m_Data;
    bool m_IsPossible { false };
};
