/*
 * Declares the chat screen's two states, the character list and the open conversation, with the
 * scene references, tweens and slot lists they work on. Other code reaches the screen through
 * PlayChat, the kNOTIFY notices, and the touch and back handlers, while refreshing and animating
 * stay private. Describe registers the scene references, sizes and parameterless touch handlers by
 * name; the current state, the slot lists and the two running sequences are runtime data and stay
 * unregistered. Message slots report a changed size to ChatManager, not directly to this screen.
 */
#pragma once

#include "game/ui/story/UIStoryBaseObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <vector>

// Forward declarations are enough because the slots appear here only as engine::Ref arguments; a
// source file that calls into a slot has to include its header.
class UIStoryChatProfileSlot;
class UIStoryChatSelectSlot;

// The messenger of a chat episode over the clip: the list of the characters who write in the episode, and
// the conversation of the one the player opens, revealed by the chat engine, with the reply panel. The
// continue button appears once every conversation has been read. It draws and forwards touches; the engine
// owns the lines, their timing and what the replies do.
class UIStoryChat : public UIStoryBaseObject {
public:
    // Tells the two member sets below apart: ChatList and ChatMessage each have their own top bar,
    // main object, scroll rect and content transform.
    enum class kTYPE : int { ChatList = 0, ChatMessage = 1 };
    // Notices reach Notify as a generic engine::EnumValue. Each enumerator has a private method of
    // the same name below, so a new notice needs an enumerator, a handler and an entry in its
    // EnumNameTable.
    enum class kNOTIFY : int { UpdateChatSelect = 0, ClearChatSelect = 1, FinishChatMessage = 2, UpdateChatSpeedUI = 3 };

    using UIStoryBaseObject::UpdateUI;

    void Initialization() override;
    void DisposeObject() override;
    void Show() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;
    void Reset() override;

    // Opens the chat of the running episode: straight into the same conversation when the last chat's
    // reply led here, else with the list and the opening animation.
    void PlayChat();

    // The parent of the message slots. It passes on whatever the reference holds, so a caller has
    // to allow for null.
    engine::Transform* TransformOfChatMessage() const { return m_TransformOfChatMessageContent.Get(); }

    // The director's back key: true when a fully revealed conversation is open, which the key leaves.
    bool IgnoreBackEvent() const;
    void OnPressedBackEvent();
    // A message slot changed its size.
    void OnUpdateRectTransformEvent();
    void UpdateLanguage();

    // Has the signature of the touch callback that UIStoryChatProfileSlot::UpdateUI takes. Unlike
    // the parameterless handlers below it is not registered in Describe, so it has to be connected
    // in code.
    void OnTouchProfileSlot(int charIndex);
    void OnTouchBack();
    void OnTouchTalkBox();
    void OnTouchSpeed();
    void OnTouchScrollRectUp();
    void OnTouchScrollRectDown();
    void OnTouchContinue();

    // Fields and actions are found by these strings, so renaming a member means keeping its string
    // in step with the data that refers to it. A new scene reference needs a line here as well.
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        // Adds the base class's own registrations; without this call they would be absent from
        // this type.
        UIStoryBaseObject::Describe(type);
        type.Field("m_ObjectOfChatListTopbar", &UIStoryChat::m_ObjectOfChatListTopbar);
        type.Field("m_ObjectOfChatListMain", &UIStoryChat::m_ObjectOfChatListMain);
        type.Field("m_ScrollRectOfChatList", &UIStoryChat::m_ScrollRectOfChatList);
        type.Field("m_TransformOfChatListContent", &UIStoryChat::m_TransformOfChatListContent);
        type.Field("m_ObjectOfChatMessageTopbar", &UIStoryChat::m_ObjectOfChatMessageTopbar);
        type.Field("m_ImageOfChatMessageTopbar", &UIStoryChat::m_ImageOfChatMessageTopbar);
        type.Field("m_TextOfChatMessageTopbar", &UIStoryChat::m_TextOfChatMessageTopbar);
        type.Field("m_ObjectOfChatMessageMain", &UIStoryChat::m_ObjectOfChatMessageMain);
        type.Field("m_ObjectOfBackActive", &UIStoryChat::m_ObjectOfBackActive);
        type.Field("m_ScrollRectOfChatMessage", &UIStoryChat::m_ScrollRectOfChatMessage);
        type.Field("m_RectTransformOfChatMessage", &UIStoryChat::m_RectTransformOfChatMessage);
        type.Field("m_TransformOfChatMessageContent", &UIStoryChat::m_TransformOfChatMessageContent);
        type.Field("m_RectTransformOfChatMessageLayoutGroup", &UIStoryChat::m_RectTransformOfChatMessageLayoutGroup);
        type.Field("m_ObjectOfChatMessageTalkbox", &UIStoryChat::m_ObjectOfChatMessageTalkbox);
        type.Field("m_ScrollbarOfChatMessage", &UIStoryChat::m_ScrollbarOfChatMessage);
        type.Field("m_ObjectOfChatSelect", &UIStoryChat::m_ObjectOfChatSelect);
        type.Field("m_TransformOfSelect", &UIStoryChat::m_TransformOfSelect);
        type.Field("m_CanvasGroupOfSelect", &UIStoryChat::m_CanvasGroupOfSelect);
        type.Field("m_SelectShowingTweens", &UIStoryChat::m_SelectShowingTweens);
        type.Field("m_SelectHidingTweens", &UIStoryChat::m_SelectHidingTweens);
        type.Field("m_ObjectOfContinue", &UIStoryChat::m_ObjectOfContinue);
        type.Field("m_ObjectOfTalkBoxActive", &UIStoryChat::m_ObjectOfTalkBoxActive);
        type.Field("m_ObjectOfSpeedOn", &UIStoryChat::m_ObjectOfSpeedOn);
        type.Field("m_TextOfSpeedRate", &UIStoryChat::m_TextOfSpeedRate);
        type.Field("m_TweenAnimation", &UIStoryChat::m_TweenAnimation);
        // Despite the k prefix these three are ordinary members, so registered data can replace
        // the defaults given below.
        type.Field("kCHAT_OPEN_SIZE", &UIStoryChat::kCHAT_OPEN_SIZE);
        type.Field("kCHAT_CLOSE_SIZE", &UIStoryChat::kCHAT_CLOSE_SIZE);
        type.Field("kCHAT_DIRECTION_SPEED", &UIStoryChat::kCHAT_DIRECTION_SPEED);
        type.Action("OnTouchBack", &UIStoryChat::OnTouchBack);
        type.Action("OnTouchTalkBox", &UIStoryChat::OnTouchTalkBox);
        type.Action("OnTouchSpeed", &UIStoryChat::OnTouchSpeed);
        type.Action("OnTouchScrollRectUp", &UIStoryChat::OnTouchScrollRectUp);
        type.Action("OnTouchScrollRectDown", &UIStoryChat::OnTouchScrollRectDown);
        type.Action("OnTouchContinue", &UIStoryChat::OnTouchContinue);
    }

private:
    // This check and the next read the scene objects instead of a separate flag, and they look at
    // two different objects. An unset reference counts as off. ActiveSelf covers the object's own
    // switch, so true does not promise that its parents are active.
    bool IsTalkBoxMarked() const { return m_ObjectOfTalkBoxActive && m_ObjectOfTalkBoxActive->ActiveSelf(); }
    bool IsTalkBoxOn() const { return m_ObjectOfChatMessageTalkbox && m_ObjectOfChatMessageTalkbox->ActiveSelf(); }
    void InputTypeScrollBarActive();
    void PlayChatAnimation();
    void PlayImmediateChat();
    // A function of this name hides the base class's UpdateUI overloads in C++ name lookup, which
    // is why the public part brings them back with a using declaration.
    void UpdateUI(bool isImmediate);
    void ClearSlots();
    void UpdateMainUI(bool isImmediate);
    void UpdateChatListUI();
    void UpdateChatMessageUI(bool isImmediate);
    void ShowChatMessageImmediate();
    void ShowChatMessage();
    void HideChatMessage();
    void UpdateTopbarUI();
    void UpdateChatSpeedUI();
    void UpdateContinue();
    void UpdateTalkBox();
    void UpdateChatSelect();
    void ShowChatSelect();
    void ClearChatSelect();
    // The end of the hiding is reported through the callback, so work that depends on the panel
    // being gone belongs there and not after the call.
    void HideChatSelect(std::function<void()> completion);
    void FinishChatMessage();
    void UpdateScrollRectChatMessage();
    // A disposed profile slot goes back to PoolManager and can be handed out again, so entries of
    // the list must not be used once they are disposed.
    void DisposeProfileSlots();
    void DisposeSelectSlots();
    // The slots announce a new size through ChatManager::UpdateFinishRectTransform. A subscription
    // has to be matched by the unsubscription below, or the event could outlive the screen's
    // interest in it.
    void SubscribeRectTransformEvent();
    void UnsubscribeRectTransformEvent();
    void KillPanelSequence();

    engine::Ref<engine::SceneObject> m_ObjectOfChatListTopbar;
    engine::Ref<engine::SceneObject> m_ObjectOfChatListMain;
    engine::Ref<engine::ScrollRect> m_ScrollRectOfChatList;
    engine::Ref<engine::Transform> m_TransformOfChatListContent;
    engine::Ref<engine::SceneObject> m_ObjectOfChatMessageTopbar;
    engine::Ref<engine::Image> m_ImageOfChatMessageTopbar;
    engine::Ref<engine::Label> m_TextOfChatMessageTopbar;
    engine::Ref<engine::SceneObject> m_ObjectOfChatMessageMain;
    engine::Ref<engine::SceneObject> m_ObjectOfBackActive;
    engine::Ref<engine::ScrollRect> m_ScrollRectOfChatMessage;
    engine::Ref<engine::RectTransform> m_RectTransformOfChatMessage;
    engine::Ref<engine::Transform> m_TransformOfChatMessageContent;
    engine::Ref<engine::RectTransform> m_RectTransformOfChatMessageLayoutGroup;
    engine::Ref<engine::SceneObject> m_ObjectOfChatMessageTalkbox;
    engine::Ref<engine::SceneObject> m_ScrollbarOfChatMessage;
    engine::Ref<engine::SceneObject> m_ObjectOfChatSelect;
    engine::Ref<engine::Transform> m_TransformOfSelect;
    engine::Ref<engine::CanvasGroup> m_CanvasGroupOfSelect;
    std::vector<engine::Ref<engine::TweenAnimation>> m_SelectShowingTweens;
    std::vector<engine::Ref<engine::TweenAnimation>> m_SelectHidingTweens;
    engine::Ref<engine::SceneObject> m_ObjectOfContinue;
    engine::Ref<engine::SceneObject> m_ObjectOfTalkBoxActive;
    engine::Ref<engine::SceneObject> m_ObjectOfSpeedOn;
    engine::Ref<engine::Label> m_TextOfSpeedRate;
    engine::Ref<engine::TweenAnimation> m_TweenAnimation;
    // The open and closed sizes share the width 410 and differ in height, 608 against 0, so moving
    // between them changes the height alone.
    engine::Vec2 kCHAT_OPEN_SIZE { 410, 608 };
    engine::Vec2 kCHAT_CLOSE_SIZE { 410, 0 };
    float kCHAT_DIRECTION_SPEED { 0.5f };
    // From here on the members are runtime state, not registered in Describe; a new screen starts
    // on the list.
    kTYPE m_CurrentType { kTYPE::ChatList };
    std::vector<engine::Ref<UIStoryChatProfileSlot>> m_ListOfChatProfileSlot;
    std::vector<engine::Ref<UIStoryChatSelectSlot>> m_ListOfChatSelectSlot;
    // The panel and the reply selection have separate sequences, so stopping one need not disturb
    // the other.
    engine::SequencePtr m_PanelSequence;
    engine::SequencePtr m_SelectSequence;
};

// The unnamed parameter carries no value: its type picks the overload, which lets generic code
// find the table that belongs to this enum.
constexpr auto EnumNameTable(UIStoryChat::kTYPE)
{
    using E = UIStoryChat::kTYPE;
    // std::to_array takes its length from the list, so a forgotten enumerator still compiles and
    // is simply missing from the table.
    return std::to_array<engine::EnumEntry<E>>({ { E::ChatList, "ChatList" }, { E::ChatMessage, "ChatMessage" } });
}

constexpr auto EnumNameTable(UIStoryChat::kNOTIFY)
{
    using E = UIStoryChat::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateChatSelect, "UpdateChatSelect" }, { E::ClearChatSelect, "ClearChatSelect" },
        { E::FinishChatMessage, "FinishChatMessage" }, { E::UpdateChatSpeedUI, "UpdateChatSpeedUI" } });
}
