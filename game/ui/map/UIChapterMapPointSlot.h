/*
 * Declares the reward point that UIChapterMap fills from one ChapterRewardData row and the
 * chapter's clear count. UpdateSlot is the entry point and hands the result to the smaller update
 * methods, each of which changes one part of the look. Input arrives through the methods
 * registered as actions in Describe and works on the row stored by the last UpdateSlot.
 */
#pragma once

#include "game/data/table/ChapterRewardData.h"

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string_view>

// A reward point on the chapter map's progress bar: locked until the chapter has enough cleared episodes,
// then claimable once; a claimed point can only restore album items the save has lost.
class UIChapterMapPointSlot : public Varnock::SBehaviour {
public:
    // D2 pads to two digits, so 5 is shown as 05% and 100 stays 100%.
    static constexpr std::string_view kPRECENT_FORMAT = "{0:D2}%";
    static constexpr int kTO_PERCENT = 100;
    // Server text of the toast on a point not reached yet; {0} is its percentage.
    static constexpr int kTEXT_LOCKED = 5602;

    // currentClearCount is a number of cleared episodes, not a percentage, and is compared with
    // the row's IF.
    void UpdateSlot(ChapterRewardData const& rewardData, int currentClearCount);
    void OnTouch();
    void OnPointer(bool isPointer);
    void OnPointerEnter();
    void OnPointerExit();
    void OnGamepadSelect(bool isSelect);
    void UpdateSprite();
    void UpdatePercentage();
    // The next three methods share a parameter name but get different conditions from UpdateSlot:
    // reached here, reached differing from claimed for UpdateIsOpen, and reached but unclaimed for
    // UpdateRedDot.
    void UpdateProgress(bool isProgressed);
    void UpdateIsOpen(bool isProgressed);
    void UpdateRedDot(bool isProgressed);
    void UpdateReward(bool isRewaded);
    // Called for a touch on a claimed point. It adds only what is missing, so repeated touches do
    // not pile up items.
    void CheckAndGetReward();
    // Grants the claimed row's items from position cnt on, all at once: the reward widgets queue what
    // they show, so nothing of a claim waits on the player closing a popup.
    void OpenRewardPopup(int cnt);
    // Points belong to the map's own layout and are not taken from a pool. The map hides the ones
    // it does not need, so there is nothing to give back here.
    void DisposeObject() override { }

    ChapterRewardData const& Data() const { return m_Data; }
    bool IsCoverShown() const;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        // Keys are plain strings, so renaming a member does not rename its key.
        type.Field("m_ProgressRatio", &UIChapterMapPointSlot::m_ProgressRatio);
        type.Field("m_RootOfReward", &UIChapterMapPointSlot::m_RootOfReward);
        type.Field("m_RedDot", &UIChapterMapPointSlot::m_RedDot);
        type.Field("m_DisabledCover", &UIChapterMapPointSlot::m_DisabledCover);
        type.Field("m_RootOfCheck", &UIChapterMapPointSlot::m_RootOfCheck);
        type.Field("m_StateImage", &UIChapterMapPointSlot::m_StateImage);
        type.Field("m_InnerStateImage", &UIChapterMapPointSlot::m_InnerStateImage);
        type.Field("m_ImageColorActive", &UIChapterMapPointSlot::m_ImageColorActive);
        type.Field("m_ImageColorDeactive", &UIChapterMapPointSlot::m_ImageColorDeactive);
        type.Field("m_InnerImageColorActive", &UIChapterMapPointSlot::m_InnerImageColorActive);
        type.Field("m_InnerImageColorDeactive", &UIChapterMapPointSlot::m_InnerImageColorDeactive);
        type.Field("m_TextColorActive", &UIChapterMapPointSlot::m_TextColorActive);
        type.Field("m_TextColorDeactive", &UIChapterMapPointSlot::m_TextColorDeactive);
        type.Field("m_PercentText", &UIChapterMapPointSlot::m_PercentText);
        type.Field("m_RewardImage", &UIChapterMapPointSlot::m_RewardImage);
        type.Field("m_TweenLock", &UIChapterMapPointSlot::m_TweenLock);
        type.Field("m_TweenProgressedShow", &UIChapterMapPointSlot::m_TweenProgressedShow);
        type.Field("m_TweenProgressedHide", &UIChapterMapPointSlot::m_TweenProgressedHide);
        type.Field("m_TweenOnPointer", &UIChapterMapPointSlot::m_TweenOnPointer);
        // Handlers are registered by name as well, which lets them be bound without a call in this
        // class.
        type.Action("OnTouch", &UIChapterMapPointSlot::OnTouch);
        type.Action("OnPointer", &UIChapterMapPointSlot::OnPointer);
        type.Action("OnPointerEnter", &UIChapterMapPointSlot::OnPointerEnter);
        type.Action("OnPointerExit", &UIChapterMapPointSlot::OnPointerExit);
        type.Action("OnGamepadSelect", &UIChapterMapPointSlot::OnGamepadSelect);
    }

private:
    // The cast drops the fraction instead of rounding: a ratio of 0.125 gives 12.
    int Percent() const { return static_cast<int>(m_ProgressRatio * kTO_PERCENT); }
    // An animation that is not assigned is skipped, so each of them is optional.
    static void Play(engine::Ref<Varnock::TweenAnimSeq> const& animation);

    // A fraction from 0 to 1 along the bar, used for the label and the locked toast but not for
    // deciding whether the point is reached.
    float m_ProgressRatio { 0 };
    engine::Ref<engine::SceneObject> m_RootOfReward;
    engine::Ref<engine::SceneObject> m_RedDot;
    // More than decoration: whether this object is active decides how touches and pointer events
    // are answered.
    engine::Ref<engine::SceneObject> m_DisabledCover;
    engine::Ref<engine::SceneObject> m_RootOfCheck;
    engine::Ref<engine::Image> m_StateImage;
    engine::Ref<engine::Image> m_InnerStateImage;
    // The colours here are defaults that the described fields can replace; the active ones apply
    // once the point is reached, claimed or not.
    engine::Color m_ImageColorActive { 1, 1, 1, 1 };
    engine::Color m_ImageColorDeactive { 0.5f, 0.5f, 0.5f, 1 };
    engine::Color m_InnerImageColorActive { 1, 1, 1, 1 };
    engine::Color m_InnerImageColorDeactive { 0.5f, 0.5f, 0.5f, 1 };
    engine::Color m_TextColorActive { 1, 1, 1, 1 };
    engine::Color m_TextColorDeactive { 0.5f, 0.5f, 0.5f, 1 };
    engine::Ref<engine::Label> m_PercentText;
    engine::Ref<engine::Image> m_RewardImage;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenLock;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenProgressedShow;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenProgressedHide;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenOnPointer;
    // Held as a copy because the map passes a row from a local vector that is gone when its
    // progress update returns, while touches come later.
    ChapterRewardData m_Data;
};
