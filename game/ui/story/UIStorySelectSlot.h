#pragma once

#include "game/data/table/SelectData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>

// One button of a timed choice: a pooled copy that shows one choice row. Touching it, or the countdown
// picking it, queues the row's next node and, after a short highlight, lets the choice episode finish.
// Only one pick runs at a time across every choice button.
class UIStorySelectSlot : public Varnock::SBehaviour {
public:
    static constexpr float kFEEDBACK_TIME = 0.3f;

    virtual void UpdateUI(SelectData const& selectData, std::function<void()> actionSelect);
    void UpdateTextLanguage();
    bool IsTimeOut() const { return m_SelectData.TIME_OUT; }
    bool IsDoubleLine() const;
    void SetWidth(int selectCount);
    void SetDoubleLineScale(bool isDoubleLine);
    void OnTouch();
    // Starts the hover particles afresh (on) or ends their emission (off); nothing without them.
    void SetParticleEmission(bool isEmission);
    // Hover is not shown on this build's buttons.
    void OnPointer(bool isPointer) { (void)isPointer; }
    void DisposeObject() override;

    // A pick is in progress on some choice button.
    static bool IsSelected();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Text", &UIStorySelectSlot::m_Text);
        type.Field("m_HoverImage", &UIStorySelectSlot::m_HoverImage);
        type.Field("m_ObjectOfAds", &UIStorySelectSlot::m_ObjectOfAds);
        type.Field("m_DoubleLineSize", &UIStorySelectSlot::m_DoubleLineSize);
        type.Field("m_SingleLineSize", &UIStorySelectSlot::m_SingleLineSize);
        type.Field("m_WidthFourOrLess", &UIStorySelectSlot::m_WidthFourOrLess);
        type.Field("m_WidthFive", &UIStorySelectSlot::m_WidthFive);
        type.Field("m_WidthSix", &UIStorySelectSlot::m_WidthSix);
        type.Field("m_RootTransform", &UIStorySelectSlot::m_RootTransform);
        type.Field("m_HoverParticle", &UIStorySelectSlot::m_HoverParticle);
        type.Action("OnTouch", &UIStorySelectSlot::OnTouch);
    }

protected:
    static void SetIsSelected(bool isSelected);
    void SetHoverAlpha(float alpha);

    engine::Ref<engine::Label> m_Text;
    engine::Ref<engine::Image> m_HoverImage;
    engine::Ref<engine::SceneObject> m_ObjectOfAds;
    engine::Vec2 m_DoubleLineSize { 560, 180 };
    engine::Vec2 m_SingleLineSize { 560, 120 };
    float m_WidthFourOrLess { 560 };
    float m_WidthFive { 440 };
    float m_WidthSix { 360 };
    engine::Ref<engine::RectTransform> m_RootTransform;
    // The root of the hover particle systems (may be absent).
    engine::Ref<engine::SceneObject> m_HoverParticle;

    SelectData m_SelectData;
    std::function<void()> m_ActionSelect;

private:
    engine::Routine Feedback();
    // The strategy goes on, then the choice screen clears itself and the button is ready again.
    void FinishSelect();
};
