/*
 * Holds the tunable values of a bubble's reveal, the two sequences built from them, and the small
 * state that links typing, speed and size. The tunables are registered in Describe and read when a
 * reveal is built, so a change takes effect at the next Show or UpdateUI. The sequences, measured
 * size, last speed and typing flag are rewritten by those calls and are not registered.
 */
#pragma once

#include "game/ui/story/UIStoryChatBaseMsgSlot.h"

#include "framework/tween/TweenPreset.h"

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"

#include <array>
#include <vector>

// A speech bubble: it opens in a typing state (with typing dots for a long line), waits a time that grows
// with the line, grows to the size of its text and fades the text in. The chat speed runs all of it faster.
// Bubbles are destroyed when their conversation closes; the pool makes fresh ones.
class UIStoryChatBubbleMsgSlot : public UIStoryChatBaseMsgSlot {
public:
    // Places a group relative to the groups before it in the list, not the tweens inside the
    // group, which are joined in either case.
    enum class kSEQUENCE : int { Append = 0, Join = 1 };
    struct TweenAnimationGroup {
        kSEQUENCE Sequence { kSEQUENCE::Append };
        std::vector<engine::Ref<engine::TweenAnimation>> Animations;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("Sequence", &TweenAnimationGroup::Sequence);
            type.Field("Animations", &TweenAnimationGroup::Animations);
        }
    };

    void DisposeObject() override;
    void Show() override;
    void UpdateUI(ChatScriptData const& data) override;
    void UpdateSpeed(float newSpeedValue) override;
    void ShowImmediately() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryChatBaseMsgSlot::Describe(type);
        type.Field("m_ChatLayoutGroup", &UIStoryChatBubbleMsgSlot::m_ChatLayoutGroup);
        type.Field("m_BeignBubbleAnimations", &UIStoryChatBubbleMsgSlot::m_BeignBubbleAnimations);
        type.Field("m_ShowMessageInterval", &UIStoryChatBubbleMsgSlot::m_ShowMessageInterval);
        type.Field("m_DotsAnimationBegin", &UIStoryChatBubbleMsgSlot::m_DotsAnimationBegin);
        type.Field("m_DotsAnimations", &UIStoryChatBubbleMsgSlot::m_DotsAnimations);
        type.Field("m_DotAnimationInterval", &UIStoryChatBubbleMsgSlot::m_DotAnimationInterval);
        type.Field("m_TweenPresetDots", &UIStoryChatBubbleMsgSlot::m_TweenPresetDots);
        type.Field("m_TweenMessageSlot", &UIStoryChatBubbleMsgSlot::m_TweenMessageSlot);
        type.Field("m_TweenChatText", &UIStoryChatBubbleMsgSlot::m_TweenChatText);
        type.Field("m_MessageSlotOffset", &UIStoryChatBubbleMsgSlot::m_MessageSlotOffset);
        type.Field("m_ChatTextWidthMaximum", &UIStoryChatBubbleMsgSlot::m_ChatTextWidthMaximum);
        type.Field("m_SecondPerCharacters", &UIStoryChatBubbleMsgSlot::m_SecondPerCharacters);
        type.Field("m_ShortMessage", &UIStoryChatBubbleMsgSlot::m_ShortMessage);
    }

private:
    int TextLength() const;
    bool IsShortMessage() const;
    void BuildBeginBubble();
    void BuildShowMessage();
    void ShowText();
    engine::Routine PlayDots();

    engine::Ref<engine::LayoutGroup> m_ChatLayoutGroup;
    // List order matters, since each group is placed relative to what was added before it.
    std::vector<TweenAnimationGroup> m_BeignBubbleAnimations;
    // Used for short lines; longer ones take their time from m_SecondPerCharacters.
    float m_ShowMessageInterval { 0.6f };
    engine::Ref<engine::TweenAnimation> m_DotsAnimationBegin;
    std::vector<engine::Ref<engine::TweenAnimation>> m_DotsAnimations;
    // Seconds between two rounds of dots. Zero or less starts a new round every frame.
    float m_DotAnimationInterval { 0.3f };
    engine::SequencePtr m_BeginBubbleSequence;
    engine::SequencePtr m_ShowMessageSequence;
    // Supplies the target and final alpha; the fade's duration comes from m_TweenMessageSlot.
    Varnock::TweenPreset<engine::CanvasGroup, float> m_TweenPresetDots;
    // Supplies the target, duration and ease. The size to grow to is m_ChatTextSizeDelta, computed
    // from the text and not taken from the preset.
    Varnock::TweenPreset<engine::RectTransform, float> m_TweenMessageSlot;
    // Supplies the colours, duration and ease; the label it is applied to is m_TextOfChat.
    Varnock::TweenPreset<engine::Label, engine::Color> m_TweenChatText;
    engine::Vec2 m_MessageSlotOffset {};
    float m_ChatTextWidthMaximum { 600 };
    float m_SecondPerCharacters { 0.03f };
    // Inclusive limit: 10 characters still count as short, 11 do not.
    int m_ShortMessage { 10 };
    engine::Vec2 m_ChatTextSizeDelta {};
    int m_ChatTextLineCount { 0 };
    // The speed last applied to the sequences; 0 stands for none yet.
    float m_PreSpeed { 0 };
    // PlayDots loops while this is set; the end of the typing wait or disposal clears it.
    bool m_IsTyping { false };
};

constexpr auto EnumNameTable(UIStoryChatBubbleMsgSlot::kSEQUENCE)
{
    using E = UIStoryChatBubbleMsgSlot::kSEQUENCE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Append, "Append" }, { E::Join, "Join" } });
}
