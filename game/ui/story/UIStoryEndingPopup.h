#pragma once

#include "game/constants/SharedEnums.h"
#include "game/data/table/EndingData.h"

#include "framework/object/SUI.h"
#include "framework/tween/TweenAnimationArray.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

// The card after an ending episode: the ending's kind (its music or effect, title and background) and its
// text typed in. A touch or the back key finishes the opening at once and plays the closing; when that ends
// the card is destroyed and its dispose callback continues the story.
class UIStoryEndingPopup : public Varnock::SUI {
public:
    // The look of one kind of ending.
    struct kPROPERTY_ENDING {
        EndingData::kTYPE TYPE { EndingData::kTYPE::None };
        // Server text of the title.
        int TEXT { 0 };
        kTEXT_MATERIAL_PRESET MAT { kTEXT_MATERIAL_PRESET::Bold_Outline_White };
        // Sprite of the Ending atlas.
        std::string BG;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("TYPE", &kPROPERTY_ENDING::TYPE);
            type.Field("TEXT", &kPROPERTY_ENDING::TEXT);
            type.Field("MAT", &kPROPERTY_ENDING::MAT);
            type.Field("BG", &kPROPERTY_ENDING::BG);
        }
    };

    // How the content is typed in.
    struct TextAnimation {
        float m_Duration { 2 };
        float m_Delay { 0 };
        engine::Ease m_Ease { engine::Ease::Linear };

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("m_Duration", &TextAnimation::m_Duration);
            type.Field("m_Delay", &TextAnimation::m_Delay);
            type.Field("m_Ease", &TextAnimation::m_Ease);
        }
    };

    using SUI::UpdateUI;
    void UpdateUI(EndingData const& endingData);
    // Types the server text in: from the empty content, or from what is shown when the typing already runs.
    void UpdateTweenEndValueString(int stringIndex);
    void OnEscapeEvent() override;
    void OnTouch() { OnEscapeEvent(); }
    void DisposeObject() override;

    // The entry of the kind, or an empty look when the template has none.
    kPROPERTY_ENDING GetProperty(EndingData::kTYPE type) const;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ListOfProperty", &UIStoryEndingPopup::m_ListOfProperty);
        type.Field("m_ImageOfBG", &UIStoryEndingPopup::m_ImageOfBG);
        type.Field("m_TextOfTitle", &UIStoryEndingPopup::m_TextOfTitle);
        type.Field("m_TextOfContent", &UIStoryEndingPopup::m_TextOfContent);
        type.Field("m_AnimationOfContext", &UIStoryEndingPopup::m_AnimationOfContext);
        type.Field("m_AnimationOfAppear", &UIStoryEndingPopup::m_AnimationOfAppear);
        type.Field("m_AnimationOfDisappear", &UIStoryEndingPopup::m_AnimationOfDisappear);
        type.Field("m_RootCanvasGroup", &UIStoryEndingPopup::m_RootCanvasGroup);
        type.Action("OnTouch", &UIStoryEndingPopup::OnTouch);
    }

private:
    void OnDisappeared();

    std::vector<kPROPERTY_ENDING> m_ListOfProperty;
    engine::Ref<engine::Image> m_ImageOfBG;
    engine::Ref<engine::Label> m_TextOfTitle;
    engine::Ref<engine::Label> m_TextOfContent;
    TextAnimation m_AnimationOfContext;
    engine::Ref<Varnock::TweenAnimationArray> m_AnimationOfAppear;
    engine::Ref<Varnock::TweenAnimationArray> m_AnimationOfDisappear;
    engine::Ref<engine::CanvasGroup> m_RootCanvasGroup;
    std::shared_ptr<engine::Tweener<std::string>> m_TweenOfContext;
    bool m_IsClosing { false };
};
