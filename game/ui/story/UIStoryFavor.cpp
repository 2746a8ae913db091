/*
 * Shows favor changes as toasts, one at a time, fed by two queues. OnTimeHandler releases the
 * clip's changes once their time has come, while PlayNextAtOnce drains the chat changes back to
 * back. Both end in UpdateFavorUI, which fills the widgets and builds one sequence for the whole
 * toast; m_IsPlayingFavor keeps a second one from starting meanwhile. The pre-start event of a
 * clip empties both queues, so changes queued before that event are lost.
 */
#include "game/ui/story/UIStoryFavor.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/VideoPlayerManager.h"

#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kPUNCH_VIBRATO = 10;
constexpr float kPUNCH_ELASTICITY = 1;

// Places a tween of a preset at a time of the sequence; a preset without its target adds nothing.
void Place(engine::Sequence& sequence, float at, engine::TweenPtr const& tween)
{
    if (tween)
        sequence.Insert(at, tween);
}

// The list must not be empty: std::max has no result for an empty one.
float Longest(std::initializer_list<float> durations)
{
    return std::max(durations);
}

}

std::string UIStoryFavor::ToStringWithSign(int value)
{
    if (value > 0)
        return "+" + std::to_string(value);
    return std::to_string(value);
}

// Any level other than LEVEL1 and LEVEL3 gets the middle strength, 15 down or 20 up. LEVEL1 gives
// 5 in both directions.
int UIStoryFavor::GetFavorLevelCount(RewardData::kLEVEL_DIRECTION level, bool isMinus)
{
    using kLEVEL = RewardData::kLEVEL_DIRECTION;
    if (level == kLEVEL::LEVEL1)
        return 5;
    if (level == kLEVEL::LEVEL3)
        return isMinus ? 25 : 35;
    return isMinus ? 15 : 20;
}

void UIStoryFavor::Initialization()
{
    UIStoryBaseObject::Initialization();
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        if (engine::RectTransform* rect = group->GetSceneObject().GetRectTransform()) {
            // The resting position is read once, before a toast has moved the rectangle;
            // ShowTransparent puts it back from here. Without a canvas group the reference stays
            // empty and that step is skipped.
            m_RectTransformOfCanvasGroup = engine::Ref<engine::RectTransform>(*rect);
            m_PosOfDefaultAnchored = rect->AnchoredPosition();
        }
}

void UIStoryFavor::SubscribeToVideoEvent()
{
    VideoPlayerManager::OnTimeHandler().AddUnique(this, &UIStoryFavor::OnTimeHandler);
    // Every clip's early start clears what the clip before left.
    VideoPlayerManager::OnPreStartHandler().AddUnique(this, &UIStoryFavor::OnFinishHandler);
}

void UIStoryFavor::UnsubscribeToVideoEvent()
{
    VideoPlayerManager::OnTimeHandler().Remove(this, &UIStoryFavor::OnTimeHandler);
    VideoPlayerManager::OnPreStartHandler().Remove(this, &UIStoryFavor::OnFinishHandler);
}

void UIStoryFavor::ShowTransparent()
{
    // Alpha goes to 0 before Show, so the object becomes active without flashing the look the last
    // toast left.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(0);
    if (engine::RectTransform* rect = m_RectTransformOfCanvasGroup.Get())
        rect->SetAnchoredPosition(m_PosOfDefaultAnchored);
    Show();
}

void UIStoryFavor::PlayFavor()
{
    StoryDataManager::RewardList const& rewards = StoryDataManager::Instance().GetRewardData();
    if (!rewards || rewards->empty())
        return;
    // Replaces whatever was still waiting from an earlier call, whereas the list overload appends.
    // With no rewards the method has already returned and the old queue stays as it is.
    m_QueueOfRewardData.assign(rewards->begin(), rewards->end());
    ShowTransparent();
}

void UIStoryFavor::PlayFavor(std::vector<RewardData> const& list)
{
    ShowTransparent();
    // Shown all at once, the toasts would fight over the same labels and tweens and only the last would be
    // readable; they follow one another instead, without waiting for clip times.
    m_QueueOfAtOnceRewardData.insert(m_QueueOfAtOnceRewardData.end(), list.begin(), list.end());
    // While a toast from either queue runs, the new changes only wait; the completion of that
    // toast calls PlayNextAtOnce.
    if (!m_IsPlayingFavor)
        PlayNextAtOnce();
}

void UIStoryFavor::PlayNextAtOnce()
{
    if (m_QueueOfAtOnceRewardData.empty())
        return;
    // Copied because pop_front destroys the element, and UpdateFavorUI takes a reference that has
    // to outlive it.
    RewardData const data = m_QueueOfAtOnceRewardData.front();
    m_QueueOfAtOnceRewardData.pop_front();
    UpdateFavorUI(data);
}

void UIStoryFavor::OnTimeHandler(engine::VideoPlayer&, float time)
{
    // A change that falls due during a toast is delayed, not dropped. Waiting chat changes go
    // first, since they start inside the completion of the toast before, which sets the playing
    // flag again.
    if (m_QueueOfRewardData.empty() || m_IsPlayingFavor)
        return;
    // Only the front is looked at, so the rows are expected in time order: with times 5 and then
    // 3, the second waits until the first has been shown.
    if (time < m_QueueOfRewardData.front().TIME)
        return;
    RewardData const data = m_QueueOfRewardData.front();
    m_QueueOfRewardData.pop_front();
    UpdateFavorUI(data);
}

void UIStoryFavor::OnFinishHandler(engine::VideoPlayer&)
{
    ClearFavor();
}

void UIStoryFavor::ClearFavor()
{
    m_QueueOfRewardData.clear();
    m_QueueOfAtOnceRewardData.clear();
    Hide();
    // Also a toast made this frame whose first step is still to come.
    if (auto sequence = std::exchange(m_Sequence, nullptr))
        sequence->Kill();
    // Left set, the flag would make OnTimeHandler refuse every later change.
    m_IsPlayingFavor = false;
    StopPunch();
    for (engine::ParticleSystem* particle : { m_UpParticle.Get(), m_DownParticle.Get() })
        if (particle)
            particle->Clear();
}

void UIStoryFavor::Reset()
{
    ClearFavor();
    UIStoryBaseObject::Reset();
}

void UIStoryFavor::StopPunch()
{
    // Completed rather than killed: a punch ends where it began, so the next toast starts from rest.
    if (auto punch = std::exchange(m_Punch, nullptr))
        punch->Complete(false);
}

// Lays the toast out on one time line: appear, grow, hold, shrink, leave. Each phase starts when
// the longest tween of the one before is over, so durations can be changed in the presets without
// touching this code.
void UIStoryFavor::UpdateFavorUI(RewardData const& data)
{
    if (engine::Label* name = m_TextOfCharacterName.Get())
        name->SetText(Varnock::TextManager::Instance().GetBundleText(data.CHAR_CODE));
    if (engine::Label* favor = m_TextOfFavor.Get())
        favor->SetText(ToStringWithSign(data.QTY));
    if (engine::Image* profile = m_ProfileImage.Get())
        SpriteManager::Instance().UpdateStoryFavorSprite(*profile, data.CHAR_CODE, false);

    bool const isMinus = data.GetFavorType();
    if (engine::Label* favor = m_TextOfFavor.Get())
        favor->SetColor(isMinus ? m_FavorDownColor : m_FavorUpColor);
    engine::ParticleSystem* particle = isMinus ? m_DownParticle.Get() : m_UpParticle.Get();
    // The strength is set here, ahead of the burst itself, which Punch starts later from the
    // sequence.
    if (particle)
        particle->SetRateMultiplier(static_cast<float>(data.GetFavorLevelCount()));

    // Two sequences would drive the same targets, so the old one goes before the new one is built.
    if (auto previous = std::exchange(m_Sequence, nullptr))
        previous->Kill();
    StopPunch();

    engine::SequencePtr sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    // The text and background tweens begin only in the grow phase. Their starting looks are set
    // here, or the end state of the last toast would show until then.
    sequence->OnStart([this] {
        if (engine::CanvasGroup* group = m_TweenFade.Target())
            group->SetAlpha(m_TweenFade.Begin());
        if (engine::RectTransform* rect = m_TweenAppear.Target())
            rect->SetAnchoredPosition(m_TweenAppear.Begin());
        if (engine::CanvasGroup* text = m_TweenTextFade.Target())
            text->SetAlpha(m_TweenTextFade.Begin());
        if (engine::RectTransform* background = m_TweenBackgroundForward.Target())
            background->SetSizeDelta(m_TweenBackgroundForward.Begin());
        m_IsPlayingFavor = true;
    });

    float const in = 0;
    Place(*sequence, in, m_TweenFade.DOFade(true));
    Place(*sequence, in, m_TweenAppear.DOAnchorPos(true));
    Place(*sequence, in, m_TweenProfileAlphaForward.DOFade(true));

    // With fade 0.3, appear 0.4 and profile 0.2, the growing starts at 0.4. A preset that added no
    // tween still counts with the duration it reports.
    float const grow = in + Longest({ m_TweenFade.Duration(), m_TweenAppear.Duration(), m_TweenProfileAlphaForward.Duration() });
    Place(*sequence, grow, m_TweenBackgroundForward.DOSizeDelta(true));
    Place(*sequence, grow, m_TweenTextFade.DOFade(true));
    // Timed by the background alone, even if the text is still fading in. The particle system is
    // kept as a Ref and looked up when the callback runs; Punch accepts null.
    sequence->InsertCallback(grow + m_TweenBackgroundForward.Duration(), [this, isMinus, particle = engine::Ref<engine::ParticleSystem>(particle)] {
        Punch(isMinus, particle.Get());
    });

    float const hold = grow + Longest({ m_TweenBackgroundForward.Duration(), m_TweenTextFade.Duration() });
    // A negative holding time counts as 0, so the shrinking can't start before the growing is
    // done. Growing until 0.7 with the default hold of 1 gives 1.7.
    float const out = hold + std::max(0.f, m_HoldingTime);
    Place(*sequence, out, m_TweenBackgroundBackward.DOSizeDelta(true));
    Place(*sequence, out, m_TweenTextFade.DOFade(false));
    Place(*sequence, out, m_TweenProfileAlphaBackward.DOFade(true));

    float const leave = out + Longest({ m_TweenBackgroundBackward.Duration(), m_TweenTextFade.Duration(), m_TweenProfileAlphaBackward.Duration() });
    Place(*sequence, leave, m_TweenAppear.DOAnchorPos(false));
    Place(*sequence, leave, m_TweenFade.DOFade(false));
    float const end = leave + Longest({ m_TweenAppear.Duration(), m_TweenFade.Duration() });
    // The empty callback gives the sequence an entry at its very end, even when the last presets
    // added no tween.
    sequence->InsertCallback(end, [] { });

    // The flag and the sequence are cleared before PlayNextAtOnce, because that call may start the
    // next toast and set both again; the other order would wipe the new toast's state.
    sequence->OnComplete([this] {
        m_IsPlayingFavor = false;
        m_Sequence.reset();
        PlayNextAtOnce();
    });
    m_Sequence = std::move(sequence);
    // Running from now on, not only from its first step, so a second change due in the same step waits.
    m_IsPlayingFavor = true;
}

void UIStoryFavor::Punch(bool isMinus, engine::ParticleSystem* particle)
{
    // The punch is a tween of its own outside the toast's sequence, so killing the sequence
    // doesn't cover it and it has to be ended separately.
    StopPunch();
    if (isMinus) {
        Varnock::SoundManager::Instance().PlayEffect(kSFX::DOWN, 1);
        m_Punch = m_TweenFavorDown.DOPunchAnchorPos(kPUNCH_VIBRATO, kPUNCH_ELASTICITY, false);
    } else {
        Varnock::SoundManager::Instance().PlayEffect(kSFX::UP, 1);
        m_Punch = m_TweenFavorUp.DOPunchScale(kPUNCH_VIBRATO, kPUNCH_ELASTICITY);
    }
    if (particle)
        particle->Play();
}
