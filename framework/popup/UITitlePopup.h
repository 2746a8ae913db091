#pragma once

#include "framework/popup/UIPopup.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"

#include <vector>

// The shared message popup: a popup with a title that opens and closes with its authored animations.
class UITitlePopup : public UIPopup {
public:
    engine::Ref<engine::Label> m_LabelTextTitle;
    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;

    void TitleStringText(std::string const& stringText);
    void TitleLocalText(int localText);
    void TitleBundleText(int bundleText);

    void Show() override;
    void Hide() override;
    // Plays the closing animation; the popup closes when it ends. Asked again while it runs: nothing.
    void DisposeObject() override;
    void OnEscapeEvent() override { UIPopup::OnEscapeEvent(); }
    void BeginRefill() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIPopup::Describe(type);
        type.Field("m_LabelTextTitle", &UITitlePopup::m_LabelTextTitle);
        type.Field("m_RectTransform", &UITitlePopup::m_RectTransform);
        type.Field("m_CanvasGroup", &UITitlePopup::m_CanvasGroup);
        type.Field("m_TweenAnimations", &UITitlePopup::m_TweenAnimations);
    }

    void OnDestroy() override;

private:
    engine::SequencePtr Build(bool isFrom);
    void ResetLook();

    engine::SequencePtr m_Sequence;
    bool m_IsPlayEscapeAnimation { false };
};
