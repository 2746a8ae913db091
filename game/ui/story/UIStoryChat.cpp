/*
 * Runs the chat part of a story as two views, a list of characters and one character's
 * conversation, with a reply panel on top. m_CurrentType selects the view, and UpdateUI rebuilds
 * everything from it and from ChatManager, which holds the conversation state. ChatManager's
 * progress comes back as notices and layout events, while touches change the type or character
 * first and then call UpdateUI. Two tween sequences, one for the message panel and one for the
 * reply panel, end in callbacks that change state, so each is stopped before its opposite starts.
 * Reset returns all of this to the closed list between episodes.
 */
#include "game/ui/story/UIStoryChat.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/story/IStoryFinishStrategy.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/setting/UISetting.h"

#include "framework/object/ActiveFlags.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/localization/TextCodeInitializer.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"

#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutRebuilder.h"

#include <string>
#include <utility>

namespace {

void PlayButtonSound()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);
}

using Varnock::SetActive;

}

void UIStoryChat::Initialization()
{
    UIStoryBaseObject::Initialization();
    auto& pool = Varnock::PoolManager::Instance();
    // Both pools are set up here because the list and the replies later pop their slots from them.
    pool.Create<UIStoryChatProfileSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_CHAT_PROFILE_SLOT), 1);
    pool.Create<UIStoryChatSelectSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_CHAT_SELECT_SLOT), 1);
    UISetting::OnChangedLanguageEvent().AddUnique(this, &UIStoryChat::UpdateLanguage);
    InputTypeScrollBarActive();
    Reset();
}

void UIStoryChat::InputTypeScrollBarActive()
{
    if (!GetSceneObject().ActiveSelf())
        return;
    SetActive(m_ScrollbarOfChatMessage, false);
}

void UIStoryChat::DisposeObject()
{
    // Both events outlive this screen, so its handlers must be taken off before it goes.
    UISetting::OnChangedLanguageEvent().Remove(this, &UIStoryChat::UpdateLanguage);
    UnsubscribeRectTransformEvent();
    UIStoryBaseObject::DisposeObject();
}

void UIStoryChat::Show()
{
    auto& sound = Varnock::SoundManager::Instance();
    sound.CheckPlayBGM(kBGM::CHAT);
    sound.PlayEffect(kSFX::CHAT_POPUP, 1);
    // The screen is made at start-up, before the server texts are read.
    for (auto* text : GetSceneObject().GetComponentsInChildren<Varnock::TextCodeInitializer>(true))
        text->UpdateText();
    UIStoryBaseObject::Show();
}

// The back key is passed to the story menu, which decides what it does; without a menu nothing
// happens.
void UIStoryChat::OnEscapeEvent()
{
    if (auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>())
        menu->EscapeHotKeyAction();
}

void UIStoryChat::Notify(engine::EnumValue notice)
{
    auto const value = notice.As<kNOTIFY>();
    if (!value)
        return;
    switch (*value) {
    // New replies only light the talk box. The reply panel is built when the player touches it, in
    // OnTouchTalkBox.
    case kNOTIFY::UpdateChatSelect:
        UpdateTalkBox();
        break;
    case kNOTIFY::ClearChatSelect:
        ClearChatSelect();
        break;
    case kNOTIFY::FinishChatMessage:
        FinishChatMessage();
        break;
    case kNOTIFY::UpdateChatSpeedUI:
        UpdateChatSpeedUI();
        break;
    }
}

void UIStoryChat::Reset()
{
    DisposeProfileSlots();
    DisposeSelectSlots();
    // The panel tween has to stop before the closed size is set below, or it would go on resizing
    // the panel.
    KillPanelSequence();
    UnsubscribeRectTransformEvent();
    ChatManager::Instance().ClearChat();
    SetActive(m_ObjectOfTalkBoxActive, false);
    SetActive(m_ObjectOfChatMessageTalkbox, false);
    if (m_RectTransformOfChatMessage)
        m_RectTransformOfChatMessage->SetSizeDelta(kCHAT_CLOSE_SIZE);
    // This must come before the base Reset hides the screen, because HideChatSelect does nothing
    // once the panel is inactive. No completion is needed: the reply slots are already disposed
    // above.
    HideChatSelect(nullptr);
    // Between episodes the reply panel is simply closed, not left to its closing animation.
    if (m_SelectSequence)
        std::exchange(m_SelectSequence, nullptr)->Complete();
    m_CurrentType = kTYPE::ChatList;
    UIStoryBaseObject::Reset();
}

// ---- opening ----

void UIStoryChat::PlayChat()
{
    // There are three cases. A conversation open for this same episode is rebuilt at once, one
    // from another episode is reset first and then opened with the animation, and with none open
    // the animation runs directly.
    ChatManager& chat = ChatManager::Instance();
    if (chat.IsContinueChatIn(StoryDataManager::Instance().CurrentData()->INDEX)) {
        PlayImmediateChat();
        return;
    }
    // A conversation left open by a jump to a clip belongs to an earlier episode.
    if (chat.IsContinueChat())
        Reset();
    PlayChatAnimation();
}

void UIStoryChat::PlayChatAnimation()
{
    ChatManager& chat = ChatManager::Instance();
    chat.PlayChat();
    // An episode without a chat list has left the story already.
    if (chat.GetChatListData().CHARACTER.empty())
        return;
    // The content is built before the screen appears, so the opening animation does not start on
    // the previous contents.
    UpdateUI(false);
    Show();
    if (m_TweenAnimation)
        m_TweenAnimation->CreateTween(true);
}

// Rebuilds an open conversation without animation. m_CurrentType is left alone, so the player
// returns to the view that was open, list or messages.
void UIStoryChat::PlayImmediateChat()
{
    Show();
    DisposeProfileSlots();
    DisposeSelectSlots();
    ChatManager& chat = ChatManager::Instance();
    // Read before ClearChat and put back after PlayChat, so the chosen character survives the
    // reload.
    int const character = chat.CurrentChatCharacter();
    chat.ClearChat();
    chat.PlayChat();
    if (chat.GetChatListData().CHARACTER.empty())
        return;
    chat.SetCurrentChatCharacter(character);
    UpdateUI(true);
}

void UIStoryChat::UpdateUI(bool isImmediate)
{
    // Clearing comes first because UpdateChatListUI appends to the slot list and would otherwise
    // show each character twice.
    ClearSlots();
    UpdateMainUI(isImmediate);
    UpdateTopbarUI();
    UpdateChatSpeedUI();
    UpdateContinue();
}

// The type has already been switched when this runs, so it clears the view about to be shown, not
// the one being left. Opening a conversation keeps the profile slots in the hidden list until the
// list is next rebuilt.
void UIStoryChat::ClearSlots()
{
    if (m_CurrentType == kTYPE::ChatList)
        DisposeProfileSlots();
    else
        ChatManager::Instance().ClearChatMessage();
}

void UIStoryChat::UpdateMainUI(bool isImmediate)
{
    bool const isList = m_CurrentType == kTYPE::ChatList;
    SetActive(m_ObjectOfChatListMain, isList);
    SetActive(m_ObjectOfChatMessageMain, !isList);
    if (isList)
        UpdateChatListUI();
    else
        UpdateChatMessageUI(isImmediate);
}

void UIStoryChat::UpdateChatListUI()
{
    auto& pool = Varnock::PoolManager::Instance();
    for (IndexData const& character : ChatManager::Instance().GetChatListData().CHARACTER) {
        UIStoryChatProfileSlot* slot = pool.Pop<UIStoryChatProfileSlot>(m_TransformOfChatListContent.Get());
        // A character whose slot cannot be popped is left out and the rest of the list is still
        // built.
        if (!slot)
            continue;
        slot->UpdateUI(character.INDEX, [this](int charIndex) { OnTouchProfileSlot(charIndex); });
        m_ListOfChatProfileSlot.emplace_back(slot);
    }
}

void UIStoryChat::UpdateChatMessageUI(bool isImmediate)
{
    // Messages are prepared before the panel opens and start playing only when it has reached full
    // size.
    ChatManager::Instance().PrepareChatMessage(std::nullopt, 0);
    if (isImmediate)
        ShowChatMessageImmediate();
    else
        ShowChatMessage();
}

void UIStoryChat::ShowChatMessageImmediate()
{
    // Reaches the same end state as ShowChatMessage, open size, subscription, talk box and
    // playback, without a tween.
    KillPanelSequence();
    UpdateScrollRectChatMessage();
    if (m_RectTransformOfChatMessage)
        m_RectTransformOfChatMessage->SetSizeDelta(kCHAT_OPEN_SIZE);
    SubscribeRectTransformEvent();
    SetActive(m_ObjectOfChatMessageTalkbox, true);
    ChatManager::Instance().PlayChatMessage();
}

void UIStoryChat::ShowChatMessage()
{
    // A closing run must be stopped before subscribing: its last callback would remove the
    // subscription made on the next line.
    KillPanelSequence();
    SubscribeRectTransformEvent();
    m_PanelSequence = engine::Tweens::NewSequence();
    m_PanelSequence->SetTarget(*this);
    m_PanelSequence->AppendCallback([this] {
        UpdateScrollRectChatMessage();
        if (m_RectTransformOfChatMessage)
            m_RectTransformOfChatMessage->SetSizeDelta(kCHAT_CLOSE_SIZE);
    });
    // Without the rectangle the sequence has no resize step, yet still reaches the last callback
    // and starts the messages.
    if (m_RectTransformOfChatMessage) {
        auto resize = engine::DOSizeDelta(*m_RectTransformOfChatMessage, kCHAT_OPEN_SIZE, kCHAT_DIRECTION_SPEED);
        resize->SetEase(engine::Ease::OutQuad);
        m_PanelSequence->Append(resize);
    }
    m_PanelSequence->AppendCallback([this] {
        // The finished sequence is let go here, so a later KillPanelSequence does not act on it.
        m_PanelSequence = nullptr;
        SetActive(m_ObjectOfChatMessageTalkbox, true);
        ChatManager::Instance().PlayChatMessage();
    });
}

void UIStoryChat::HideChatMessage()
{
    KillPanelSequence();
    m_PanelSequence = engine::Tweens::NewSequence();
    m_PanelSequence->SetTarget(*this);
    m_PanelSequence->AppendCallback([this] {
        SetActive(m_ObjectOfChatMessageTalkbox, false);
        // Shrinking starts from the full size even if the opening was cut short halfway.
        if (m_RectTransformOfChatMessage)
            m_RectTransformOfChatMessage->SetSizeDelta(kCHAT_OPEN_SIZE);
    });
    if (m_RectTransformOfChatMessage) {
        auto resize = engine::DOSizeDelta(*m_RectTransformOfChatMessage, kCHAT_CLOSE_SIZE, kCHAT_DIRECTION_SPEED);
        resize->SetEase(engine::Ease::OutQuad);
        m_PanelSequence->Append(resize);
    }
    m_PanelSequence->AppendCallback([this] {
        m_PanelSequence = nullptr;
        // Layout events are still followed while the panel shrinks and are dropped only at the
        // end.
        UnsubscribeRectTransformEvent();
    });
}

void UIStoryChat::KillPanelSequence()
{
    // The member is emptied before Kill, so code that runs during the call already sees no
    // sequence.
    if (m_PanelSequence)
        std::exchange(m_PanelSequence, nullptr)->Kill();
}

void UIStoryChat::UpdateTopbarUI()
{
    bool const isList = m_CurrentType == kTYPE::ChatList;
    SetActive(m_ObjectOfChatListTopbar, isList);
    SetActive(m_ObjectOfChatMessageTopbar, !isList);
    if (isList)
        return;
    // The character's index serves as its text code too, so one number gives both name and
    // picture.
    int const character = ChatManager::Instance().CurrentChatCharacter();
    if (m_TextOfChatMessageTopbar)
        m_TextOfChatMessageTopbar->SetText(Varnock::TextManager::Instance().GetBundleText(character));
    if (m_ImageOfChatMessageTopbar)
        SpriteManager::Instance().UpdateChatProfileImage(*m_ImageOfChatMessageTopbar, character, false);
    // The back mark stays off until FinishChatMessage turns it on for the conversation just
    // opened.
    SetActive(m_ObjectOfBackActive, false);
}

void UIStoryChat::UpdateChatSpeedUI()
{
    ChatManager::kSPEED const speed = ChatManager::Instance().Speed();
    if (speed == ChatManager::kSPEED::One) {
        SetActive(m_ObjectOfSpeedOn, false);
        return;
    }
    // The enum's number is the label: a speed with the value 2 reads "x2". Renumbering kSPEED
    // would change what the player sees.
    if (m_TextOfSpeedRate)
        m_TextOfSpeedRate->SetText("x" + std::to_string(static_cast<int>(speed)));
    SetActive(m_ObjectOfSpeedOn, true);
}

void UIStoryChat::UpdateContinue()
{
    // Checked on each UpdateUI, so going back to the list after the last conversation brings the
    // button up.
    SetActive(m_ObjectOfContinue, ChatManager::Instance().IsClearAllChatMessage());
}

// ---- replies ----

void UIStoryChat::UpdateTalkBox()
{
    SetActive(m_ObjectOfTalkBoxActive, true);
}

void UIStoryChat::UpdateChatSelect()
{
    // Slots from an earlier set may still be here if their hiding was interrupted before its
    // completion disposed them.
    DisposeSelectSlots();
    auto& pool = Varnock::PoolManager::Instance();
    for (ChatSelectData const& row : ChatManager::Instance().GetChatSelectData()) {
        UIStoryChatSelectSlot* slot = pool.Pop<UIStoryChatSelectSlot>(m_TransformOfSelect.Get());
        if (!slot)
            continue;
        slot->UpdateUI(row);
        m_ListOfChatSelectSlot.emplace_back(slot);
    }
    ShowChatSelect();
}

void UIStoryChat::ShowChatSelect()
{
    // A hiding run left alive would, on completing, dispose the new slots and switch the panel off
    // again.
    if (m_SelectSequence)
        std::exchange(m_SelectSequence, nullptr)->Kill();
    SetActive(m_ObjectOfChatSelect, true);
    if (m_CanvasGroupOfSelect)
        m_CanvasGroupOfSelect->SetBlocksRaycasts(true);
    for (auto const& tween : m_SelectShowingTweens)
        if (tween)
            tween->CreateTween(true);
}

void UIStoryChat::ClearChatSelect()
{
    HideChatSelect([this] { DisposeSelectSlots(); });
}

void UIStoryChat::HideChatSelect(std::function<void()> completion)
{
    // With the panel already inactive the completion is not called, so a caller cannot rely on it
    // for cleanup that must happen.
    if (!m_ObjectOfChatSelect || !m_ObjectOfChatSelect->ActiveInHierarchy())
        return;
    // Touches are cut off before the animation, so a reply cannot be chosen again while it fades.
    if (m_CanvasGroupOfSelect)
        m_CanvasGroupOfSelect->SetBlocksRaycasts(false);
    if (m_SelectSequence)
        std::exchange(m_SelectSequence, nullptr)->Kill();
    m_SelectSequence = engine::Tweens::NewSequence();
    m_SelectSequence->SetTarget(*this);
    // Joined tweens run side by side, so the completion waits for the longest of them. An
    // animation that yields no tween is left out.
    for (auto const& animation : m_SelectHidingTweens)
        if (animation)
            if (engine::TweenPtr tween = animation->CreateTween(true))
                m_SelectSequence->Join(tween);
    // The completion runs while the panel is still active. The panel is switched off after it, and
    // clearing the member marks the run as over.
    m_SelectSequence->OnComplete([this, completion = std::move(completion)] {
        if (completion)
            completion();
        SetActive(m_ObjectOfChatSelect, false);
        m_SelectSequence = nullptr;
    });
}

void UIStoryChat::FinishChatMessage()
{
    SetActive(m_ObjectOfBackActive, true);
}

// ---- layout ----

void UIStoryChat::SubscribeRectTransformEvent()
{
    // AddUnique keeps a single subscription when a conversation is opened again before the last
    // one was removed.
    ChatManager::OnUpdateRectTransformEvent().AddUnique(this, &UIStoryChat::OnUpdateRectTransformEvent);
}

void UIStoryChat::UnsubscribeRectTransformEvent()
{
    ChatManager::OnUpdateRectTransformEvent().Remove(this, &UIStoryChat::OnUpdateRectTransformEvent);
}

void UIStoryChat::OnUpdateRectTransformEvent()
{
    UpdateScrollRectChatMessage();
}

void UIStoryChat::UpdateScrollRectChatMessage()
{
    // The rebuild comes first because the scroll position is relative to the content's height;
    // with the old height, 0 would not show the newest message.
    if (m_RectTransformOfChatMessageLayoutGroup)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*m_RectTransformOfChatMessageLayoutGroup);
    if (m_ScrollRectOfChatMessage)
        m_ScrollRectOfChatMessage->SetVerticalNormalizedPosition(0);
}

void UIStoryChat::UpdateLanguage()
{
    for (auto const& slot : m_ListOfChatProfileSlot)
        if (slot)
            slot->UpdateText();
    for (auto const& slot : m_ListOfChatSelectSlot)
        if (slot)
            slot->UpdateText();
    ChatManager::Instance().UpdateLanguage();
    // Translated texts can differ in length, so the layout is rebuilt and the view returns to the
    // bottom.
    UpdateScrollRectChatMessage();
}

// ---- back key ----

bool UIStoryChat::IgnoreBackEvent() const
{
    // True only for a finished conversation on screen with the talk box on. OnPressedBackEvent
    // tests the same things except the finish, which OnTouchBack checks itself.
    return GetSceneObject().ActiveInHierarchy() && m_CurrentType == kTYPE::ChatMessage && IsTalkBoxOn() && ChatManager::Instance().IsFinishChat();
}

void UIStoryChat::OnPressedBackEvent()
{
    if (GetSceneObject().ActiveInHierarchy() && m_CurrentType == kTYPE::ChatMessage && IsTalkBoxOn())
        OnTouchBack();
}

// ---- touches ----

void UIStoryChat::OnTouchProfileSlot(int charIndex)
{
    PlayButtonSound();
    // Type and character are both set before UpdateUI, which reads them to choose the view and
    // fill the top bar.
    m_CurrentType = kTYPE::ChatMessage;
    ChatManager::Instance().SetCurrentChatCharacter(charIndex);
    UpdateUI(false);
}

void UIStoryChat::OnTouchBack()
{
    // An unfinished conversation cannot be left; the touch is dropped without a sound.
    if (!ChatManager::Instance().IsFinishChat())
        return;
    PlayButtonSound();
    m_CurrentType = kTYPE::ChatList;
    UpdateUI(false);
    HideChatMessage();
}

void UIStoryChat::OnTouchTalkBox()
{
    PlayButtonSound();
    // The mark is tested before the talk box is switched off below. A touch without a mark opens
    // no replies.
    if (IsTalkBoxMarked())
        UpdateChatSelect();
    SetActive(m_ObjectOfTalkBoxActive, false);
}

void UIStoryChat::OnTouchSpeed()
{
    PlayButtonSound();
    ChatManager::Instance().NextSpeed();
    UpdateChatSpeedUI();
}

void UIStoryChat::OnTouchScrollRectUp()
{
    PlayButtonSound();
    if (m_ScrollRectOfChatMessage)
        m_ScrollRectOfChatMessage->SetVerticalNormalizedPosition(1);
}

void UIStoryChat::OnTouchScrollRectDown()
{
    PlayButtonSound();
    if (m_ScrollRectOfChatMessage)
        m_ScrollRectOfChatMessage->SetVerticalNormalizedPosition(0);
}

void UIStoryChat::OnTouchContinue()
{
    PlayButtonSound();
    // The current finish strategy decides how the story goes on, so this screen need not know what
    // follows.
    StoryDataManager::Instance().GetStoryFinishStrategy().FinishVideo();
}

// ---- slots ----

void UIStoryChat::DisposeProfileSlots()
{
    // The list is emptied before any slot is disposed, so a call back into this screen finds no
    // half-disposed slots and cannot disturb the loop.
    auto slots = std::exchange(m_ListOfChatProfileSlot, {});
    for (auto const& slot : slots)
        if (slot)
            slot->DisposeObject();
}

void UIStoryChat::DisposeSelectSlots()
{
    // Taken out first for the same reason as the profile slots; a second call finds an empty list
    // and does nothing.
    auto slots = std::exchange(m_ListOfChatSelectSlot, {});
    for (auto const& slot : slots)
        if (slot)
            slot->DisposeObject();
}
