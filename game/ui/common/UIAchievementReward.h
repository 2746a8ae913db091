#pragma once

#include "framework/object/SUI.h"
#include "framework/tween/TweenPreset.h"
#include "game/ui/common/UIParticleEffect.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// A toast of vote tickets won: slides in, grows its banner with a punch, sparks and a chime, holds, and
// slides out again; amounts won meanwhile follow one after another, and the toast goes when none is left.
class UIAchievementReward : public Varnock::SUI {
public:
    // A plus sign before a positive number, a minus sign before a negative one, "0" for zero.
    static constexpr std::string_view kTO_STRING_WITH_SIGN = "+#;-#;0";
    static std::string ToStringWithSign(int value);

    // Vote tickets won: queued behind the amount the open toast plays, or a toast is opened for them.
    static void ShowReward(int qty);

    engine::Ref<engine::Label> m_NumberText;
    engine::Ref<UIParticleEffect> m_AchieveParticle;
    Varnock::TweenPreset<engine::CanvasGroup, float> m_TweenFade;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenAppear;
    Varnock::TweenPreset<engine::CanvasGroup, float> m_TweenTextFade;
    float m_HoldingTime { 1 };
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenBackgroundForward;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenBackgroundBackward;
    Varnock::TweenPreset<engine::Image, float> m_TweenItemAlphaForward;
    Varnock::TweenPreset<engine::Image, float> m_TweenItemAlphaBackward;
    engine::Ref<engine::TweenAnimation> m_TweenPunch;

    using SUI::UpdateUI;
    // Shows count and plays the toast; then the next queued amount, or the toast is destroyed.
    void UpdateUI(int count);
    void AddRewardQueue(int rewardSum) { m_RewardQueue.push_back(rewardSum); }

    bool IsPlaying() const { return m_Sequence != nullptr; }

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_NumberText", &UIAchievementReward::m_NumberText);
        type.Field("m_AchieveParticle", &UIAchievementReward::m_AchieveParticle);
        type.Field("m_TweenFade", &UIAchievementReward::m_TweenFade);
        type.Field("m_TweenAppear", &UIAchievementReward::m_TweenAppear);
        type.Field("m_TweenTextFade", &UIAchievementReward::m_TweenTextFade);
        type.Field("m_HoldingTime", &UIAchievementReward::m_HoldingTime);
        type.Field("m_TweenBackgroundForward", &UIAchievementReward::m_TweenBackgroundForward);
        type.Field("m_TweenBackgroundBackward", &UIAchievementReward::m_TweenBackgroundBackward);
        type.Field("m_TweenItemAlphaForward", &UIAchievementReward::m_TweenItemAlphaForward);
        type.Field("m_TweenItemAlphaBackward", &UIAchievementReward::m_TweenItemAlphaBackward);
        type.Field("m_TweenPunch", &UIAchievementReward::m_TweenPunch);
    }

private:
    void SetStartLook();
    void OnGrown();
    void OnSequenceComplete();

    std::deque<std::int32_t> m_RewardQueue;
    engine::SequencePtr m_Sequence;
};
