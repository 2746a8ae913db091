#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct AlbumData;

// Announces unlocked album cut scenes one after another: each confirm shows the next queued item code that
// names an album scene, and the popup closes after the last one. It opens and closes with its authored
// animations; while either runs, the back key and close requests are ignored.
class UIRewardPopup : public Varnock::SUI {
public:
    struct PopupProperty {
        engine::Ref<engine::Image> Image;
        engine::Ref<engine::Label> DescLabel;
        engine::Ref<engine::Label> NameLabel;
        // The frame's sprite in the Common32 atlas.
        std::string PopupImageName;
        // Server text of the title.
        int PopupTitleText { 0 };

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("Image", &PopupProperty::Image);
            type.Field("DescLabel", &PopupProperty::DescLabel);
            type.Field("NameLabel", &PopupProperty::NameLabel);
            type.Field("PopupImageName", &PopupProperty::PopupImageName);
            type.Field("PopupTitleText", &PopupProperty::PopupTitleText);
        }
    };

    // Announces an album scene won outside a story: joins the open popup's queue, or opens the popup with
    // it. A popup already closing shows nothing more, so the code then opens a new popup once it has gone.
    static void ShowReward(int itemCode);

    // Server text under the scene's name.
    static constexpr int kTEXT_CUTSCENE_DESC = 5504;

    engine::Ref<engine::Label> m_PopupTitle;
    std::vector<engine::Ref<engine::Image>> m_PopupImages;
    PopupProperty m_CutscenePopup;
    PopupProperty m_ItemRewardPopup;
    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;

    void Initialization() override;
    void OnEscapeEvent() override;

    // Queues itemCode and shows the next entry.
    void UpdatePopup(int itemCode);
    // The next queued code that names an album scene; the popup closes when none is left.
    void UpdatePopup();
    void UpdateCutscenePopup(AlbumData const& cutsceneData);
    void UpdatePopup(PopupProperty const& property);
    // The confirm button.
    void OnTouchConfirm();
    // Shown after the entries queued before it.
    void AddRewardQueue(int itemCode) { m_RewardQueue.push_back(itemCode); }

    // A caller that goes on once the popup has closed; callers set before it run first.
    void AddDisposeCallback(std::function<void()> callback);

    bool IsClosing() const { return m_IsClosing; }

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_PopupTitle", &UIRewardPopup::m_PopupTitle);
        type.Field("m_PopupImages", &UIRewardPopup::m_PopupImages);
        type.Field("m_CutscenePopup", &UIRewardPopup::m_CutscenePopup);
        type.Field("m_ItemRewardPopup", &UIRewardPopup::m_ItemRewardPopup);
        type.Field("m_TweenAnimations", &UIRewardPopup::m_TweenAnimations);
        type.Action("OnTouchConfirm", &UIRewardPopup::OnTouchConfirm);
    }

    // Joins the tweens of the authored animations (made anew when reversed) into one sequence that forgets
    // itself when it completes; shared with the consent popup, which opens and closes the same way.
    static engine::SequencePtr JoinAnimations(Varnock::SUI& owner, std::vector<engine::Ref<engine::TweenAnimation>> const& animations, bool reverse);

private:
    std::deque<std::int32_t> m_RewardQueue;
    engine::SequencePtr m_SequenceOfEscape;
    bool m_IsClosing { false };
};
