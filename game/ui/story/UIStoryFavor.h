#pragma once

#include "game/data/table/RewardData.h"
#include "game/ui/story/UIStoryBaseObject.h"
#include "engine/ui/ParticleSystem.h"

#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The small toast that shows a favor change while the next clip plays: the character's picture and name,
// the signed change in the colour of its direction, a sound, a punch and a burst of sparks that grows with
// the change. The changes of an episode wait for their clip time and show one after another.
class UIStoryFavor : public UIStoryBaseObject {
public:
    // Positive numbers with a plus sign, negative ones with a minus sign, zero as "0".
    static constexpr std::string_view kTO_STRING_WITH_SIGN = "+#;-#;0";
    static std::string ToStringWithSign(int value);
    // The burst strength of a level and a direction, as the rows give it.
    static int GetFavorLevelCount(RewardData::kLEVEL_DIRECTION level, bool isMinus);

    void Initialization() override;
    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;

    // At each clip's start: the running episode's changes wait for their times. None: nothing happens.
    void PlayFavor();
    // The changes of a chat reply, at once and one after another.
    void PlayFavor(std::vector<RewardData> const& list);

    void OnTimeHandler(engine::VideoPlayer& player, float time);
    void OnFinishHandler(engine::VideoPlayer& player);
    // Forgets the waiting changes, stops the toast on screen and hides.
    void ClearFavor();
    void Reset() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_TextOfFavor", &UIStoryFavor::m_TextOfFavor);
        type.Field("m_TextOfCharacterName", &UIStoryFavor::m_TextOfCharacterName);
        type.Field("m_CanvasGroup", &UIStoryFavor::m_CanvasGroup);
        type.Field("m_UpParticle", &UIStoryFavor::m_UpParticle);
        type.Field("m_DownParticle", &UIStoryFavor::m_DownParticle);
        type.Field("m_ProfileImage", &UIStoryFavor::m_ProfileImage);
        type.Field("m_TweenFade", &UIStoryFavor::m_TweenFade);
        type.Field("m_TweenAppear", &UIStoryFavor::m_TweenAppear);
        type.Field("m_TweenTextFade", &UIStoryFavor::m_TweenTextFade);
        type.Field("m_TweenBackgroundForward", &UIStoryFavor::m_TweenBackgroundForward);
        type.Field("m_TweenBackgroundBackward", &UIStoryFavor::m_TweenBackgroundBackward);
        type.Field("m_TweenFavorUp", &UIStoryFavor::m_TweenFavorUp);
        type.Field("m_TweenFavorDown", &UIStoryFavor::m_TweenFavorDown);
        type.Field("m_TweenProfileAlphaForward", &UIStoryFavor::m_TweenProfileAlphaForward);
        type.Field("m_TweenProfileAlphaBackward", &UIStoryFavor::m_TweenProfileAlphaBackward);
        type.Field("m_HoldingTime", &UIStoryFavor::m_HoldingTime);
        type.Field("m_FavorUpColor", &UIStoryFavor::m_FavorUpColor);
        type.Field("m_FavorDownColor", &UIStoryFavor::m_FavorDownColor);
    }

private:
    void ShowTransparent();
    void UpdateFavorUI(RewardData const& data);
    void PlayNextAtOnce();
    void Punch(bool isMinus, engine::ParticleSystem* particle);
    void StopPunch();

    engine::Ref<engine::Label> m_TextOfFavor;
    engine::Ref<engine::Label> m_TextOfCharacterName;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::ParticleSystem> m_UpParticle;
    engine::Ref<engine::ParticleSystem> m_DownParticle;
    engine::Ref<engine::Image> m_ProfileImage;
    Varnock::TweenPreset<engine::CanvasGroup, float> m_TweenFade;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenAppear;
    Varnock::TweenPreset<engine::CanvasGroup, float> m_TweenTextFade;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenBackgroundForward;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenBackgroundBackward;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec3> m_TweenFavorUp;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenFavorDown;
    Varnock::TweenPreset<engine::Image, float> m_TweenProfileAlphaForward;
    Varnock::TweenPreset<engine::Image, float> m_TweenProfileAlphaBackward;
    float m_HoldingTime { 1 };
    engine::Color m_FavorUpColor { engine::Color::White() };
    engine::Color m_FavorDownColor { engine::Color::White() };

    // The changes of this clip still to show, waiting for their times.
    std::deque<RewardData> m_QueueOfRewardData;
    // A chat reply's changes, each shown as soon as the toast before it is done.
    std::deque<RewardData> m_QueueOfAtOnceRewardData;
    engine::Ref<engine::RectTransform> m_RectTransformOfCanvasGroup;
    bool m_IsPlayingFavor { false };
    engine::SequencePtr m_Sequence;
    engine::TweenPtr m_Punch;
    engine::Vec2 m_PosOfDefaultAnchored {};
};
