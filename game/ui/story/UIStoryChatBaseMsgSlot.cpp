/*
 * Keeps a chat line's label and outer size in step with its script data. UpdateUI fills the label,
 * Show waits one frame and then measures the text, and the height found is written to the slot and
 * reported to ChatManager. The episode checks decide whether a line appears at once or is left to
 * be revealed.
 */
#include "game/ui/story/UIStoryChatBaseMsgSlot.h"

#include "game/manager/ChatManager.h"
#include "game/manager/StoryDataManager.h"

void UIStoryChatBaseMsgSlot::Show()
{
    SBehaviour::Show();
    m_IsPlayingTween = false;
    StartRectTransformUpdate();
}

void UIStoryChatBaseMsgSlot::StartRectTransformUpdate()
{
    StartRoutine(UpdateRectTransformNextFrame());
}

engine::Routine UIStoryChatBaseMsgSlot::UpdateRectTransformNextFrame()
{
    // The layout has sized the text by the next frame.
    co_await engine::NextFrame {};
    UpdateRectTransform();
}

void UIStoryChatBaseMsgSlot::UpdateUI(ChatScriptData const& data)
{
    // The slot keeps its own copy so that UpdateLanguage can fetch the script again later.
    m_ChatScriptData = data;
    if (engine::Label* text = m_TextOfChat.Get())
        text->SetText(m_ChatScriptData.SCRIPT.GetScript());
}

void UIStoryChatBaseMsgSlot::UpdateLanguage()
{
    if (engine::Label* text = m_TextOfChat.Get())
        text->SetText(m_ChatScriptData.SCRIPT.GetScript());
    // An inactive slot skips the measuring here; Show starts it when the slot appears.
    if (GetSceneObject().ActiveInHierarchy())
        StartRectTransformUpdate();
}

void UIStoryChatBaseMsgSlot::UpdateRectTransform()
{
    engine::RectTransform* layout = m_RectTransformOfChatLayout.Get();
    engine::RectTransform* own = CacheRectTransform();
    if (!layout || !own)
        return;
    // A layout 80 high makes the slot 80 + 2 * 10 = 100 high and puts the chat rect at y = 40,
    // half the layout's height.
    float const height = layout->GetRect().height;
    own->SetSizeDelta({ own->SizeDelta().x, height + 2 * kPADDING });
    if (engine::RectTransform* chat = m_RectTransformOfChat.Get())
        chat->SetAnchoredPosition({ chat->AnchoredPosition().x, height * 0.5f });
    if (ChatManager::HasInstance())
        ChatManager::Instance().UpdateFinishRectTransform();
}

bool UIStoryChatBaseMsgSlot::IsOfRunningEpisode() const
{
    StoryNode const& node = StoryDataManager::Instance().CurrentData();
    return node && m_ChatScriptData.EPISODE_INDEX == node->INDEX;
}

void UIStoryChatBaseMsgSlot::InitShow()
{
    // The exact opposite of IsCheckStartPoint, so a line either shows here or stays as it is until
    // it is revealed. With no current story node, all lines count as earlier ones and show at
    // once.
    if (!IsOfRunningEpisode() || m_ChatScriptData.DEFAULT)
        ShowImmediately();
}

bool UIStoryChatBaseMsgSlot::IsCheckStartPoint() const
{
    return IsOfRunningEpisode() && !m_ChatScriptData.DEFAULT;
}
