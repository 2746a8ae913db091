#pragma once

#include "game/data/table/ChapterSeqData.h"
#include "game/data/table/RewardData.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/common/UIParticleEffect.h"

#include "framework/object/SUI.h"
#include "framework/tween/TweenAnimationArray.h"
#include "framework/ui/GaugeBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/LayoutGroup.h"

#include <array>
#include <vector>

class UIStorySettlementCharacterSlot;
namespace engine {
class VideoPlayer;
}

// The chapter's results: each character's favor gauge runs from what the route had before the chapter to
// what it has now, one row after another, then the main gauge shows the route's total against the chapter's
// maximum with a marker at the next chapter's requirement. Continue goes straight into the next chapter when
// the total reaches it; back records the clear (and the unlock when it is reached) and leaves the story.
// While the gauges run, both buttons only hurry the current row along.
class UIStorySettlementPopup : public Varnock::SUI {
public:
    enum class kNOTIFY : int { PlayFavorDown = 0, PlayFavorUp = 1 };

    void UpdateUI(ChapterSeqData const& chapterData);
    using SUI::UpdateUI;

    void Show() override;
    void Initialization() override;
    void OnEscapeEvent() override;
    void ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj) override;
    void Update() override;

    void OnSkipDirection();
    void OnTouchConfirm();
    void OnTouchBack();

    static int GetTotalAffection(std::vector<RewardData> const& list);
    static int GetCharacterAffection(std::vector<RewardData> const& list, int charCode);
    // Where the requirement stands on a gauge of maxCount, 0 to 1; a gauge without a maximum puts any
    // requirement at its end and none at its start.
    static float GetLimitRate(int limit, int maxCount);
    void UpdateLimitPointUI(float rate);


    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TransOfCharacterGrid", &UIStorySettlementPopup::m_TransOfCharacterGrid);
        type.Field("m_GaugeOfMain", &UIStorySettlementPopup::m_GaugeOfMain);
        type.Field("m_RectTransformOfPoint", &UIStorySettlementPopup::m_RectTransformOfPoint);
        type.Field("m_LayoutGroup", &UIStorySettlementPopup::m_LayoutGroup);
        type.Field("m_ObjectOfContinueButton", &UIStorySettlementPopup::m_ObjectOfContinueButton);
        type.Field("m_ParticleFavorUp", &UIStorySettlementPopup::m_ParticleFavorUp);
        type.Field("m_ParticleFavorDown", &UIStorySettlementPopup::m_ParticleFavorDown);
        type.Field("m_Animations", &UIStorySettlementPopup::m_Animations);
        type.Field("m_TweenEnd", &UIStorySettlementPopup::m_TweenEnd);
        type.Field("m_IsSubscribeEvent", &UIStorySettlementPopup::m_IsSubscribeEvent);
        type.Action("OnTouchConfirm", &UIStorySettlementPopup::OnTouchConfirm);
        type.Action("OnTouchBack", &UIStorySettlementPopup::OnTouchBack);
    }

private:
    int TotalCount() const { return GetTotalAffection(m_RewardDataOfTotal); }
    engine::Routine PlayProduction();
    void PlaySlot(std::size_t index);
    void PlayMainGauge();
    void OnFinishProduction();
    // The continuation once the next chapter's video group is playable.
    void PlayNextChapter(int episode, int chapter);
    void OnPreStart(engine::VideoPlayer& player);
    void OnNextChapterFailed(VideoPlayerManager::VideoFailure const& failure);
    void Unsubscribe();
    // The next chapter exists and has a first episode to move the save to.
    bool HasNextChapter() const;

    engine::Ref<engine::Transform> m_TransOfCharacterGrid;
    engine::Ref<Varnock::GaugeBehaviour> m_GaugeOfMain;
    engine::Ref<engine::RectTransform> m_RectTransformOfPoint;
    engine::Ref<engine::HorizontalLayoutGroup> m_LayoutGroup;
    engine::Ref<engine::SceneObject> m_ObjectOfContinueButton;
    engine::Ref<UIParticleEffect> m_ParticleFavorUp;
    engine::Ref<UIParticleEffect> m_ParticleFavorDown;
    std::vector<engine::Ref<Varnock::TweenAnimationArray>> m_Animations;
    float m_TweenEnd { 0.5f };
    bool m_IsSubscribeEvent { false };

    std::vector<engine::Ref<UIStorySettlementCharacterSlot>> m_ListOfSettlementSlot;
    ChapterSeqData m_ChapterSeqData;
    std::vector<RewardData> m_RewardDataOfTotal;
    // Favor per main character over the route before this chapter: where the gauges start.
    std::vector<RewardData> m_RewardDataOfBefore;
    bool m_IsPlayProduction { false };
    int m_Limit { 0 };
    engine::SequencePtr m_SequenceOfDirection;
    engine::RoutineHandle m_RoutineOfProduction;
    // Continue or back was taken: the popup only waits to close.
    bool m_IsLeaving { false };
    bool m_IsNextChapterReady { false };
    bool m_IsSubscribedToVideo { false };
};

constexpr auto EnumNameTable(UIStorySettlementPopup::kNOTIFY)
{
    using E = UIStorySettlementPopup::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::PlayFavorDown, "PlayFavorDown" }, { E::PlayFavorUp, "PlayFavorUp" } });
}
