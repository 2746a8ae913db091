#pragma once

#include "game/data/table/ChatScriptData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/ui/Label.h"

// One line of a chat conversation under the chat screen's message content. The chat engine fills it,
// shows it at once or lets it reveal itself, and waits while IsPlayingTween holds. Every size change asks
// the chat screen to lay the conversation out again.
class UIStoryChatBaseMsgSlot : public Varnock::SBehaviour {
public:
    void DisposeObject() override { }
    void Show() override;
    virtual void UpdateUI(ChatScriptData const& data);
    virtual void UpdateLanguage();
    virtual void UpdateRectTransform();
    // Lines of earlier episodes and lines marked as shown from the start show at once; the engine
    // reveals the rest.
    virtual void InitShow();
    virtual void UpdateSpeed(float newSpeedValue) { (void)newSpeedValue; }
    virtual void ShowImmediately() { Show(); }

    // A line of the running episode that the engine reveals; the reveal starts at the first one.
    bool IsCheckStartPoint() const;
    ChatScriptData const& ChatData() const { return m_ChatScriptData; }
    bool IsPlayingTween() const { return m_IsPlayingTween; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_RectTransformOfChatLayout", &UIStoryChatBaseMsgSlot::m_RectTransformOfChatLayout);
        type.Field("m_RectTransformOfChat", &UIStoryChatBaseMsgSlot::m_RectTransformOfChat);
        type.Field("m_TextOfChat", &UIStoryChatBaseMsgSlot::m_TextOfChat);
    }

protected:
    bool IsOfRunningEpisode() const;
    void StartRectTransformUpdate();

    engine::Ref<engine::RectTransform> m_RectTransformOfChatLayout;
    engine::Ref<engine::RectTransform> m_RectTransformOfChat;
    float kPADDING { 10 };
    engine::Ref<engine::Label> m_TextOfChat;
    ChatScriptData m_ChatScriptData;
    bool m_IsPlayingTween { false };

private:
    engine::Routine UpdateRectTransformNextFrame();
};
