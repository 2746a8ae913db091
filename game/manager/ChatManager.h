#pragma once

#include "game/chat/ChatMsgBuilder.h"
#include "game/data/table/ChatListData.h"
#include "game/data/table/ChatScriptData.h"
#include "game/data/table/ChatSelectData.h"
#include "game/manager/StoryNodes.h"

#include "framework/object/SingletonGameObject.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/task/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class UIStoryChatBaseMsgSlot;

// The engine of a chat episode: which characters write in it and whether each conversation has been read,
// the message slots of the open conversation, revealed one by one at the chosen speed with pauses between
// them, the replies offered, the branch of the script a reply leads into, jumps to other story nodes, and the
// read lines that go into the save. The chat screen draws and forwards touches; this decides what shows when.
class ChatManager : public Varnock::SingletonGameObject<ChatManager> {
public:
    enum class kSPEED : int { One = 1, four = 2, Ten = 3 };
    using OnUpdateRectTransformHandler = engine::Event<void()>;
    using FinishedChat = std::pair<bool, std::vector<int>>;

    static constexpr float kSPEED_DEFAULT = 0.8f;
    static constexpr int kINDEX_EXCEPTION = 61100;
    static constexpr int kCHARACTER_EXCEPTION = 4;
    // A reply that leads to a node with entry conditions goes on with this branch of the conversation.
    static constexpr int kSELECT_NUMBER_CONDITIONAL = 3;
    // The unknown writer's read lines are kept under this character.
    static constexpr int kCHARACTER_UNKNOWN = 99;
    static constexpr int kCHARACTER_UNKNOWN_SAVED_AS = 3;

    // Raised when a message slot changed its size: the chat screen lays out again and scrolls down.
    static OnUpdateRectTransformHandler& OnUpdateRectTransformEvent();

    // Builds the message slots under the chat screen's message content.
    void Initialization();

    ChatListData const& GetChatListData() const { return m_ChatListData; }
    std::vector<ChatSelectData> const& GetChatSelectData() const { return m_ListOfChatSelectData; }
    int CurrentChatCharacter() const { return m_CurrentChatCharacter; }
    void SetCurrentChatCharacter(int charIndex) { m_CurrentChatCharacter = charIndex; }
    kSPEED Speed() const { return kSPEED_RATE; }
    // 1, 3 or 5.
    float SpeedValue() const { return static_cast<float>((static_cast<int>(kSPEED_RATE) - 1) * 2 + 1); }
    bool IsContinueChat() const { return m_IsContinueChat; }
    // Whether the continued conversation belongs to this episode: the one that started first after the jump.
    // A jump to a clip that is no chat leaves the flag to a later chat episode, which must not take it.
    bool IsContinueChatIn(int episodeIndex) const { return m_IsContinueChat && m_ContinueEpisode == episodeIndex; }
    // The director tells every episode start.
    void NoteEpisodeStart(int episodeIndex)
    {
        if (m_IsContinueChat && m_ContinueEpisode == 0)
            m_ContinueEpisode = episodeIndex;
    }

    void PlayChat();
    void ClearChat();
    void ClearChatMessage();
    // Without a list the current character's lines of the running episode are used.
    void PrepareChatMessage(std::optional<std::vector<ChatScriptData>> listOfChatScriptData, int startNum);
    void PlayChatMessage();
    bool IsFinishChat() const { return !m_IsRevealing; }
    void CheckNextSelectAction(ChatSelectData const& chatSelectData);
    std::string GetSelectScript(int chatIndex) const;
    bool IsClearChatMessage(int charIndex) const;
    bool IsClearAllChatMessage() const;
    std::string GetFinaleMessage(int charIndex) const;
    void UpdateLanguage();
    void UpdateFinishRectTransform();
    void NextSpeed();
    void SaveChatData();

    // The open conversation's slots, in line order.
    std::vector<engine::Ref<UIStoryChatBaseMsgSlot>> const& MessageSlots() const { return m_ListOfChatMsgSlot; }
    int CurrentChatNumber() const { return m_CurrentChatNumber; }
    int SelectNumber() const { return m_SelectNumber; }
    std::map<int, FinishedChat> const& FinishChatMap() const { return m_DicOfFinishChat; }

    void DisposeObject() override;

private:
    static int NodeIndex();
    void MakeChatMessage(std::optional<std::vector<ChatScriptData>> list);
    int FindStartNum() const;
    void CheckExceptionMessage();
    engine::Routine ChatEnumerator();
    void ShowNextMessage();
    void ShowSelectUI();
    void MoveSelectMessage(ChatSelectData const& reply);
    void NextEpisodeAction(ChatSelectData const& reply);
    void MoveNextEpisode(ChatSelectData const& reply, StoryNode node);
    void FinishChatMessage();
    void SaveTempData();
    float Pause(float divisor) const { return kSPEED_DEFAULT / SpeedValue() / divisor; }
    bool IsStoryMenuOpen() const;
    UIStoryChatBaseMsgSlot* SlotAt(int position) const;

    std::unique_ptr<ChatMsgBuilder> m_ChatMsgBuilder;
    ChatListData m_ChatListData;
    std::vector<ChatSelectData> m_ListOfChatSelectData;
    std::vector<engine::Ref<UIStoryChatBaseMsgSlot>> m_ListOfChatMsgSlot;
    engine::RoutineHandle m_CoroutineOfChat;
    // True from the start of a reveal until its end handling begins.
    bool m_IsRevealing { false };
    bool m_IsNextChat { false };
    int m_SelectNumber { 0 };
    int m_CurrentChatCharacter { 0 };
    int m_CurrentChatNumber { 0 };
    std::map<int, FinishedChat> m_DicOfFinishChat;
    kSPEED kSPEED_RATE { kSPEED::One };
    std::function<void()> m_FinishAction;
    bool m_IsContinueChat { false };
    int m_ContinueEpisode { 0 };
};

constexpr auto EnumNameTable(ChatManager::kSPEED)
{
    using E = ChatManager::kSPEED;
    return std::to_array<engine::EnumEntry<E>>({ { E::One, "One" }, { E::four, "four" }, { E::Ten, "Ten" } });
}
