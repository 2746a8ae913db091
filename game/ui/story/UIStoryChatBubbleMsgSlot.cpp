/*
 * Measures a bubble's final size when its data arrives, then plays the reveal as two sequences
 * started together: the opening animations, and the typing wait followed by growth and text fade.
 * UpdateUI has to run before Show, because the growth uses the measured size and the wait uses the
 * label's length. A routine repeats the dots beside the sequences until the typing flag drops.
 * Both sequences take the chat speed as their time scale, and completing them jumps to the
 * finished bubble.
 */
#include "game/ui/story/UIStoryChatBubbleMsgSlot.h"

#include "game/manager/ChatManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>

void UIStoryChatBubbleMsgSlot::DisposeObject()
{
    // Ends the PlayDots loop condition before the routines are stopped. The tweens must go before
    // the object is destroyed, since their callbacks use this slot; Kill finds them by the target
    // set on both sequences.
    m_IsTyping = false;
    StopAllRoutines();
    engine::Tweens::Kill(*this);
    GetSceneObject().GetScene().Destroy(GetSceneObject());
}

int UIStoryChatBubbleMsgSlot::TextLength() const
{
    engine::Label const* text = m_TextOfChat.Get();
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): one Hangul
    // syllable and one Latin letter take 3 + 1 = 4 bytes but give 2.
    if (!text)
        return 0;
    // Characters, not bytes: a Hangul syllable counts once.
    return static_cast<int>(std::ranges::count_if(text->Text(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool UIStoryChatBubbleMsgSlot::IsShortMessage() const
{
    return TextLength() <= m_ShortMessage;
}

void UIStoryChatBubbleMsgSlot::UpdateUI(ChatScriptData const& data)
{
    UIStoryChatBaseMsgSlot::UpdateUI(data);
    engine::Label* text = m_TextOfChat.Get();
    if (!text)
        return;
    text->SetEnabled(true);
    float const width = text->PreferredWidth();
    // With a maximum of 600, a width of 600 gives one line, 601 gives two, and 1300 gives
    // ceil(2.17) = 3 lines at a text width of 600, before the offset is added.
    m_ChatTextLineCount = m_ChatTextWidthMaximum > 0 ? static_cast<int>(std::ceil(width / m_ChatTextWidthMaximum)) : 1;
    float const lineHeight = std::abs(text->Ascender()) + std::abs(text->Descender());
    engine::Vec2 size { std::min(m_ChatTextWidthMaximum, width) + m_MessageSlotOffset.x,
        lineHeight * static_cast<float>(m_ChatTextLineCount) + m_MessageSlotOffset.y };
    // The target is never smaller than the current layout in either direction, so the bubble does
    // not shrink when it grows to its text.
    if (engine::RectTransform* layout = m_RectTransformOfChatLayout.Get()) {
        engine::Vec2 const current = layout->GetRect().Size();
        size = { std::max(size.x, current.x), std::max(size.y, current.y) };
    }
    m_ChatTextSizeDelta = size;
    // The label was enabled for measuring and now stays hidden until ShowText.
    text->SetEnabled(false);
}

void UIStoryChatBubbleMsgSlot::Show()
{
    UIStoryChatBaseMsgSlot::Show();
    // Has to follow the base Show, which clears the flag; the chat engine waits while it is set.
    m_IsPlayingTween = true;
    // Forgets the last speed, because the sequences are new. Without this, showing a bubble again
    // at speed 2 would find 2 == 2 in UpdateSpeed and leave the new sequences unscaled.
    m_PreSpeed = 0;
    BuildBeginBubble();
    BuildShowMessage();
    UpdateSpeed(ChatManager::HasInstance() ? ChatManager::Instance().SpeedValue() : 1);
}

void UIStoryChatBubbleMsgSlot::BuildBeginBubble()
{
    if (m_BeginBubbleSequence)
        m_BeginBubbleSequence->Kill();
    m_BeginBubbleSequence = engine::Tweens::NewSequence();
    m_BeginBubbleSequence->SetTarget(*this);
    for (TweenAnimationGroup const& group : m_BeignBubbleAnimations) {
        engine::SequencePtr part = engine::Tweens::NewSequence();
        // The tweens of one group run together; the group's Sequence value then decides whether
        // the whole group runs beside the previous one or after it.
        for (auto const& animation : group.Animations)
            if (animation)
                if (engine::TweenPtr tween = animation->CreateTween(true))
                    part->Join(tween);
        if (group.Sequence == kSEQUENCE::Join)
            m_BeginBubbleSequence->Join(part);
        else
            m_BeginBubbleSequence->Append(part);
    }
}

void UIStoryChatBubbleMsgSlot::BuildShowMessage()
{
    if (m_ShowMessageSequence)
        m_ShowMessageSequence->Kill();
    m_ShowMessageSequence = engine::Tweens::NewSequence();
    m_ShowMessageSequence->SetTarget(*this);
    engine::SequencePtr const& typing = m_ShowMessageSequence;
    m_IsTyping = true;
    // Holds its own reference to the opening sequence, so it completes the one built for this
    // reveal. Finishing the opening here keeps it from still animating the bubble while the bubble
    // grows.
    auto const completeOpening = [this, begin = m_BeginBubbleSequence] {
        m_IsTyping = false;
        if (begin)
            begin->Complete();
    };
    // With the defaults, a line of up to 10 characters waits 0.6 seconds without dots, while one
    // of 40 waits 40 * 0.03 = 1.2 seconds after the dots' entry animation.
    if (IsShortMessage()) {
        typing->AppendInterval(m_ShowMessageInterval);
    } else {
        if (m_DotsAnimationBegin)
            if (engine::TweenPtr entry = m_DotsAnimationBegin->CreateTween(true))
                typing->Append(entry);
        typing->AppendInterval(m_SecondPerCharacters * static_cast<float>(TextLength()));
        StartRoutine(PlayDots());
    }
    typing->AppendCallback(completeOpening);

    engine::SequencePtr growth = engine::Tweens::NewSequence();
    float const growTime = m_TweenMessageSlot.Duration();
    // The fade and the resize are appended one after the other and both last growTime, so with
    // dots present this stage takes twice that time.
    if (engine::CanvasGroup* dots = m_TweenPresetDots.Target())
        growth->Append(engine::DOFade(*dots, m_TweenPresetDots.End(), growTime));
    // The layout group is off during the resize, as it could otherwise impose its own size on the
    // tweened rect.
    growth->AppendCallback([layoutGroup = m_ChatLayoutGroup] {
        if (layoutGroup)
            layoutGroup->SetEnabled(false);
    });
    if (engine::RectTransform* grown = m_TweenMessageSlot.Target()) {
        auto resize = engine::DOSizeDelta(*grown, m_ChatTextSizeDelta, growTime);
        resize->SetEase(m_TweenMessageSlot.Ease());
        growth->Append(resize);
    } else {
        growth->AppendInterval(growTime);
    }
    typing->Append(growth);
    typing->AppendCallback([this] { ShowText(); });
    if (engine::Label* text = m_TextOfChat.Get()) {
        auto fadeIn = engine::DOColor(*text, m_TweenChatText.End(), m_TweenChatText.Duration());
        fadeIn->SetEase(m_TweenChatText.Ease());
        typing->Append(fadeIn);
    }
    // The text and layout group are set once more so that the end state holds however the sequence
    // got here. Clearing the flag is what lets the chat engine move on.
    typing->OnComplete([this] {
        if (engine::Label* text = m_TextOfChat.Get())
            text->SetEnabled(true);
        if (m_ChatLayoutGroup)
            m_ChatLayoutGroup->SetEnabled(true);
        m_IsPlayingTween = false;
    });
}

void UIStoryChatBubbleMsgSlot::ShowText()
{
    if (engine::Label* text = m_TextOfChat.Get()) {
        text->SetEnabled(true);
        text->SetColor(m_TweenChatText.Begin());
    }
    if (m_ChatLayoutGroup)
        m_ChatLayoutGroup->SetEnabled(true);
    // The rebuild must come before UpdateRectTransform, which reads the layout's height and would
    // otherwise work with the one from before the text was shown.
    if (engine::RectTransform* layout = m_RectTransformOfChatLayout.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*layout);
    UpdateRectTransform();
}

engine::Routine UIStoryChatBubbleMsgSlot::PlayDots()
{
    // A short opening animation ends long before a long line is typed: the dots go on until the typing ends.
    while (m_IsTyping) {
        for (auto const& dot : m_DotsAnimations)
            if (dot)
                dot->CreateTween(true);
        // The pause between two rounds of dots keeps its length at every chat speed.
        if (m_DotAnimationInterval > 0)
            co_await engine::WaitSeconds { m_DotAnimationInterval };
        else
            co_await engine::NextFrame {};
    }
}

void UIStoryChatBubbleMsgSlot::UpdateSpeed(float newSpeedValue)
{
    // Does nothing before the first Show, when no sequences exist yet.
    if (!m_BeginBubbleSequence || !m_ShowMessageSequence || newSpeedValue == m_PreSpeed)
        return;
    m_PreSpeed = newSpeedValue;
    m_BeginBubbleSequence->SetTimeScale(newSpeedValue);
    m_ShowMessageSequence->SetTimeScale(newSpeedValue);
}

void UIStoryChatBubbleMsgSlot::ShowImmediately()
{
    // Show builds the sequences first, so the immediate path ends in the same state as the
    // animated one.
    Show();
    if (m_BeginBubbleSequence)
        m_BeginBubbleSequence->Complete();
    if (m_ShowMessageSequence)
        m_ShowMessageSequence->Complete();
}
