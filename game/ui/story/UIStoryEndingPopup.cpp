/*
 * Presents an ending and closes it again. UpdateUI picks sound, title and background by the
 * ending's kind and starts a tween that types the text. The first escape or touch completes the
 * opening animations and plays the closing one, whose completion leads to OnDisappeared and the
 * destruction of the popup. The typing tween is owned by the popup and may run on through the
 * closing, until DisposeObject kills it.
 */
#include "game/ui/story/UIStoryEndingPopup.h"

#include "game/manager/SpriteManager.h"

#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

void UIStoryEndingPopup::UpdateUI(EndingData const& endingData)
{
    auto& sound = Varnock::SoundManager::Instance();
    switch (endingData.TYPE) {
    case EndingData::kTYPE::Good:
        sound.PlayBGM(kBGM::HAPPYENDING);
        break;
    case EndingData::kTYPE::Bad:
        sound.PlayEffect(kSFX::BADENDING, 1);
        break;
    case EndingData::kTYPE::Hidden:
        sound.PlayBGM(kBGM::HIDDENENDING);
        break;
    // No sound is started for this kind; the title, text and background are still set below.
    case EndingData::kTYPE::None:
        break;
    }
    kPROPERTY_ENDING const property = GetProperty(endingData.TYPE);
    auto const& texts = Varnock::TextManager::Instance();
    if (engine::Label* title = m_TextOfTitle.Get()) {
        title->SetText(texts.GetBundleText(property.TEXT));
        texts.ApplyMaterialPresetAsShared(property.MAT, *title);
    }
    // Must come before the tween is made: its getter reads the label, so old text left here would
    // become the starting value.
    if (engine::Label* content = m_TextOfContent.Get())
        content->SetText({});
    UpdateTweenEndValueString(endingData.STRING_INDEX);
    if (engine::Image* background = m_ImageOfBG.Get())
        SpriteManager::Instance().UpdateEndingBGImage(*background, property.BG);
}

UIStoryEndingPopup::kPROPERTY_ENDING UIStoryEndingPopup::GetProperty(EndingData::kTYPE type) const
{
    // If a kind is listed twice, the first entry wins.
    auto const found = std::find_if(m_ListOfProperty.begin(), m_ListOfProperty.end(), [type](kPROPERTY_ENDING const& entry) { return entry.TYPE == type; });
    if (found != m_ListOfProperty.end())
        return *found;
    // The fallback keeps the requested kind but has text index 0, the default material preset and
    // an empty background name.
    kPROPERTY_ENDING none;
    none.TYPE = type;
    return none;
}

void UIStoryEndingPopup::UpdateTweenEndValueString(int stringIndex)
{
    engine::Label* content = m_TextOfContent.Get();
    if (!content)
        return;
    std::string text = Varnock::TextManager::Instance().GetBundleText(stringIndex);
    // Made anew each time, so a text changed while typing goes on from what is already written.
    if (auto running = std::exchange(m_TweenOfContext, nullptr))
        running->Kill();
    // Both callbacks hold their own reference and test it on each call, so a tween step after the
    // label is gone reads an empty string and writes nothing.
    engine::Ref<engine::Label> label(*content);
    auto tween = engine::Tweens::ToText(
        [label] { return label ? label->Text() : std::string(); }, [label](std::string const& value) {
            if (label)
                label->SetText(value);
        },
        std::move(text), m_AnimationOfContext.m_Duration);
    tween->SetTarget(*content);
    tween->SetDelay(m_AnimationOfContext.m_Delay);
    tween->SetEase(m_AnimationOfContext.m_Ease);
    tween->Play();
    m_TweenOfContext = std::move(tween);
}

void UIStoryEndingPopup::OnEscapeEvent()
{
    // Once closing, further touches and presses would only build the closing again.
    if (m_IsClosing)
        return;
    // Nothing in this class sets the flag back, so one instance closes once.
    m_IsClosing = true;
    if (Varnock::TweenAnimationArray* appear = m_AnimationOfAppear.Get())
        for (auto const& animation : appear->Animations)
            if (animation)
                animation->DOComplete();
    Varnock::TweenAnimationArray* disappear = m_AnimationOfDisappear.Get();
    // No closing animation, or one that yields no sequence, must still end in OnDisappeared;
    // otherwise the card would stay up with m_IsClosing set and ignore every touch.
    engine::SequencePtr closing = disappear ? disappear->CreateAndPlay() : nullptr;
    if (!closing) {
        OnDisappeared();
        return;
    }
    // The callback captures the bare pointer, so the popup has to live until the sequence
    // completes.
    closing->OnComplete([this] { OnDisappeared(); });
}

void UIStoryEndingPopup::OnDisappeared()
{
    // The card stops catching touches before its destruction is requested.
    if (engine::CanvasGroup* root = m_RootCanvasGroup.Get())
        root->SetBlocksRaycasts(false);
    UIInstanceManager::Instance().Destroy<UIStoryEndingPopup>();
}

void UIStoryEndingPopup::DisposeObject()
{
    // The member is emptied before the kill, so it never refers to a killed tween.
    if (auto running = std::exchange(m_TweenOfContext, nullptr))
        running->Kill();
    SUI::DisposeObject();
}
