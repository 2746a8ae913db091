/*
 * Runs the chat part of a story episode, from loading its conversations to saving the lines that
 * were shown. PlayChat sets up the finished-state of each writer, PrepareChatMessage builds the
 * message slots of the current one, and PlayChatMessage starts the routine that reveals them in
 * turn. That routine and the reply handlers steer each other through m_CurrentChatNumber,
 * m_SelectNumber and m_IsNextChat. When the last slot is done, FinishChatMessage notes the shown
 * lines in m_DicOfFinishChat and either runs the pending m_FinishAction or tells the screen.
 * SaveChatData later copies those notes to the save.
 */
#include "game/manager/ChatManager.h"

#include "game/constants/SharedEnums.h"
#include "game/data/RecordLookup.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/story/IStoryFinishStrategy.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatBaseMsgSlot.h"
#include "game/ui/story/UIStoryFavor.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include "framework/manager/GameManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace {

// Held in the current runtime's locals rather than in a static, so the listeners belong to that
// runtime.
struct ChatEvents {
    ChatManager::OnUpdateRectTransformHandler updateRectTransform;
};

using RecordLookup::Contains;

void NotifyChatScreen(UIStoryChat::kNOTIFY notice)
{
    UIInstanceManager::Instance().Notify<UIStoryChat>(notice);
}

}

ChatManager::OnUpdateRectTransformHandler& ChatManager::OnUpdateRectTransformEvent()
{
    return engine::Runtime::Current().Locals().Get<ChatEvents>().updateRectTransform;
}

void ChatManager::Initialization()
{
    engine::Transform* parent = nullptr;
    if (StoryManager::HasInstance())
        if (UIStoryChat* screen = StoryManager::Instance().GetStoryObject<UIStoryChat>())
            parent = screen->TransformOfChatMessage();
    if (!parent)
        engine::Log::Warning("The chat screen is not there; chat messages go under the pool");
    m_ChatMsgBuilder = std::make_unique<ChatMsgBuilder>(parent);
}

// Needs a current story node, because the result of CurrentData is dereferenced untested;
// SaveChatData checks for one before calling.
int ChatManager::NodeIndex()
{
    return StoryDataManager::Instance().CurrentData()->INDEX;
}

// ---- the episode ----

void ChatManager::PlayChat()
{
    // An action left from an earlier conversation would otherwise run at the end of this episode's
    // first one.
    m_FinishAction = nullptr;
    int const node = NodeIndex();
    m_ChatListData = TableManager::Instance().GetChatListData(node);
    if (m_ChatListData.CHARACTER.empty()) {
        engine::Log::Warning("Chat episode ", node, " has no chat list; leaving the story");
        StoryManager::Instance().ExitEpisode();
        return;
    }
    m_DicOfFinishChat.clear();
    for (IndexData const& character : m_ChatListData.CHARACTER) {
        std::vector<ChatScriptData> const lines = TableManager::Instance().GetChatScriptDataList(character.INDEX, node);
        bool const hasLinesHere = std::ranges::any_of(lines, [node](ChatScriptData const& line) { return line.EPISODE_INDEX == node; });
        // A writer with no line in this node has nothing to reveal, so it starts as finished with
        // all its older lines listed. At node 12, lines of episodes 10 and 11 give { true, both
        // indexes }; a single line of episode 12 gives { false, {} }, and the conversation has to
        // be played.
        FinishedChat entry { !hasLinesHere, {} };
        if (!hasLinesHere)
            for (ChatScriptData const& line : lines)
                entry.second.push_back(line.INDEX);
        m_DicOfFinishChat[character.INDEX] = std::move(entry);
    }
}

void ChatManager::ClearChat()
{
    ClearChatMessage();
    m_ChatListData = {};
    m_IsContinueChat = false;
    m_ContinueEpisode = 0;
    m_DicOfFinishChat.clear();
    m_CurrentChatCharacter = 0;
}

void ChatManager::ClearChatMessage()
{
    // The routine reads the slots between its waits, so it is stopped before they are disposed.
    // The flag tells whether one is running; the routine lowers it itself when it ends.
    if (m_IsRevealing) {
        m_IsRevealing = false;
        StopRoutine(m_CoroutineOfChat);
    }
    m_CoroutineOfChat = {};
    // The member is emptied before the first slot is disposed, so code reached from a disposal
    // finds no half-cleared list.
    auto slots = std::exchange(m_ListOfChatMsgSlot, {});
    for (auto const& slot : slots)
        if (slot)
            slot->DisposeObject();
    m_ListOfChatSelectData.clear();
    m_SelectNumber = 0;
    m_CurrentChatNumber = 0;
}

// ---- one conversation ----

void ChatManager::PrepareChatMessage(std::optional<std::vector<ChatScriptData>> listOfChatScriptData, int startNum)
{
    // Slots are built for m_CurrentChatCharacter, which must be set before this call.
    MakeChatMessage(std::move(listOfChatScriptData));
    int start = startNum;
    auto const finished = m_DicOfFinishChat.find(m_CurrentChatCharacter);
    if (finished != m_DicOfFinishChat.end() && finished->second.first) {
        for (auto const& slot : m_ListOfChatMsgSlot)
            if (slot && Contains(finished->second.second, slot->ChatData().INDEX))
                slot->ShowImmediately();
        // One past the last slot: a reveal started on a finished conversation has nothing left to
        // show and goes straight to its end after the first pause. The startNum passed in is
        // ignored here.
        start = static_cast<int>(m_ListOfChatMsgSlot.size());
    } else {
        for (auto const& slot : m_ListOfChatMsgSlot)
            if (slot)
                slot->InitShow();
        // 0 means "find the start"; any other value is taken as the position to begin at.
        if (startNum == 0)
            start = FindStartNum();
    }
    m_CurrentChatNumber = start;
}

void ChatManager::MakeChatMessage(std::optional<std::vector<ChatScriptData>> list)
{
    // No value means the lines are looked up; an empty list that was passed in stays empty.
    if (!list)
        list = TableManager::Instance().GetChatScriptDataList(m_CurrentChatCharacter, NodeIndex());
    if (!m_ChatMsgBuilder)
        Initialization();
    for (ChatScriptData const& line : *list)
        m_ChatMsgBuilder->BuildMessage(line);
    m_ListOfChatMsgSlot = m_ChatMsgBuilder->GetListOfMsgSlot();
}

int ChatManager::FindStartNum() const
{
    for (std::size_t i = 0; i < m_ListOfChatMsgSlot.size(); ++i)
        if (m_ListOfChatMsgSlot[i] && m_ListOfChatMsgSlot[i]->IsCheckStartPoint())
            return static_cast<int>(i);
    // With no start point the result equals the slot count, which leaves the reveal loop nothing
    // to do.
    return static_cast<int>(m_ListOfChatMsgSlot.size());
}

void ChatManager::PlayChatMessage()
{
    // Two routines at once would both advance m_CurrentChatNumber, so a running one is stopped
    // first.
    if (m_IsRevealing) {
        m_IsRevealing = false;
        StopRoutine(m_CoroutineOfChat);
    }
    CheckExceptionMessage();
    m_IsRevealing = true;
    m_CoroutineOfChat = StartRoutine(ChatEnumerator());
}

void ChatManager::CheckExceptionMessage()
{
    // One writer in one node ends differently: instead of the usual notice to the screen, the chat
    // is saved, the screen hidden and the story passed to the Nomal finish strategy. A reply that
    // leads to another episode replaces this action through MoveNextEpisode.
    if (NodeIndex() != kINDEX_EXCEPTION || m_CurrentChatCharacter != kCHARACTER_EXCEPTION)
        return;
    m_FinishAction = [this] {
        SaveChatData();
        if (UIStoryChat* screen = StoryManager::Instance().GetStoryObject<UIStoryChat>())
            screen->Hide();
        m_IsContinueChat = true;
        StoryDataManager::Instance().GetStoryFinishStrategy(ChapterIndividualSeqData::kTYPE::Nomal).FinishVideo();
    };
}

UIStoryChatBaseMsgSlot* ChatManager::SlotAt(int position) const
{
    // Positions outside the list are expected: ShowNextMessage may run past the end. Callers need
    // a single null test for that and for an empty entry.
    if (position < 0 || position >= static_cast<int>(m_ListOfChatMsgSlot.size()))
        return nullptr;
    return m_ListOfChatMsgSlot[static_cast<std::size_t>(position)].Get();
}

bool ChatManager::IsStoryMenuOpen() const
{
    // A missing story manager or menu counts as closed, so the reveal does not wait for something
    // that is not there.
    UIStoryMenuPopup const* menu = StoryManager::HasInstance() ? StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>() : nullptr;
    return menu && menu->GetSceneObject().ActiveInHierarchy();
}

engine::Routine ChatManager::ChatEnumerator()
{
    co_await engine::WaitSeconds { Pause(3) };
    while (m_CurrentChatNumber < static_cast<int>(m_ListOfChatMsgSlot.size())) {
        m_IsNextChat = false;
        // Checked before each message, so opening the menu holds back the next one but does not
        // interrupt the one being shown.
        engine::WaitWhile menuOpen { [this] { return IsStoryMenuOpen(); } };
        co_await menuOpen;

        ShowNextMessage();
        if (UIStoryChatBaseMsgSlot* shown = SlotAt(m_CurrentChatNumber)) {
            engine::Ref<UIStoryChatBaseMsgSlot> slot(shown);
            // The reference is tested on each poll, so a slot that goes away during its tween ends
            // the wait.
            engine::WaitWhile revealing { [slot] { return slot && slot->IsPlayingTween(); } };
            co_await revealing;
            Varnock::SoundManager::Instance().PlayEffect(kSFX::TEXT, 1);
        }

        co_await engine::WaitSeconds { m_IsNextChat ? Pause(1) : Pause(3) };
        // The line just shown asks for a reply. ShowSelectUI raises m_IsNextChat itself when the
        // table has no replies, so the wait below then ends at once; otherwise MoveSelectMessage
        // raises it.
        if (!m_IsNextChat) {
            ShowSelectUI();
            engine::WaitUntil replied { [this] { return m_IsNextChat; } };
            co_await replied;
            co_await engine::WaitSeconds { Pause(3) };
        }
        // MoveSelectMessage relies on this step: it leaves the position one before the slot to
        // show next.
        ++m_CurrentChatNumber;
    }
    // Cleared before finishing, because the finish action may leave the episode: a
    // ClearChatMessage reached from it must not stop the routine it is running in.
    m_IsRevealing = false;
    m_CoroutineOfChat = {};
    FinishChatMessage();
}

void ChatManager::ShowNextMessage()
{
    int const count = static_cast<int>(m_ListOfChatMsgSlot.size());
    while (m_CurrentChatNumber < count) {
        UIStoryChatBaseMsgSlot* slot = SlotAt(m_CurrentChatNumber);
        if (!slot) {
            ++m_CurrentChatNumber;
            continue;
        }
        ChatScriptData const& line = slot->ChatData();
        // While a branch is chosen, lines of other branches are passed over. With m_SelectNumber
        // 2, a line numbered 1 is skipped and a line numbered 2 is shown; a line numbered 0 is
        // shown too and ends the branch, after which lines of every number are shown again.
        if (m_SelectNumber == 0 || line.SELECT_NUMBER == m_SelectNumber || line.SELECT_NUMBER == 0) {
            if (line.SELECT_NUMBER == 0)
                m_SelectNumber = 0;
            slot->Show();
            // A GROUP_CODE other than 0 names a set of replies, so the routine has to stop after
            // this line.
            m_IsNextChat = line.GROUP_CODE == 0;
            return;
        }
        ++m_CurrentChatNumber;
    }
    // No line was left to show; without this the routine would go on to look for replies.
    m_IsNextChat = true;
}

// ---- replies ----

void ChatManager::ShowSelectUI()
{
    if (m_IsNextChat)
        return;
    UIStoryChatBaseMsgSlot* slot = SlotAt(m_CurrentChatNumber);
    m_ListOfChatSelectData = slot ? TableManager::Instance().GetChatSelectDataList(slot->ChatData().GROUP_CODE) : std::vector<ChatSelectData> {};
    if (m_ListOfChatSelectData.empty()) {
        // Without replies nobody could release the routine, so the conversation moves on by
        // itself.
        m_IsNextChat = true;
        return;
    }
    NotifyChatScreen(UIStoryChat::kNOTIFY::UpdateChatSelect);
}

void ChatManager::CheckNextSelectAction(ChatSelectData const& chatSelectData)
{
    // A reply counts once, and only while the reveal waits for one: a second touch on a reply panel that
    // is closing would move the conversation back.
    if (!m_IsRevealing || m_IsNextChat || m_ListOfChatSelectData.empty())
        return;
    // A reply with NEXT entries leads to another episode; one without stays in this conversation.
    if (!chatSelectData.NEXT.empty())
        NextEpisodeAction(chatSelectData);
    else
        MoveSelectMessage(chatSelectData);
}

void ChatManager::MoveSelectMessage(ChatSelectData const& reply)
{
    for (std::size_t i = 0; i < m_ListOfChatMsgSlot.size(); ++i) {
        UIStoryChatBaseMsgSlot* slot = m_ListOfChatMsgSlot[i].Get();
        if (slot && slot->ChatData().INDEX == reply.BUTTON_INDEX) {
            m_SelectNumber = slot->ChatData().SELECT_NUMBER;
            // One before the target, since the routine adds 1 after the wait: a reply found at
            // slot 7 sets 6, and slot 7 is shown next. If no slot matches, the position stays and
            // the following slot comes next.
            m_CurrentChatNumber = static_cast<int>(i) - 1;
            break;
        }
    }
    m_IsNextChat = true;
    // The reply may be an element of this very list, so it must not be read after the clear.
    m_ListOfChatSelectData.clear();
    NotifyChatScreen(UIStoryChat::kNOTIFY::ClearChatSelect);
}

void ChatManager::NextEpisodeAction(ChatSelectData const& reply)
{
    int const chapter = StoryDataManager::Instance().ChapterIndex();
    // Order in the table matters: the first node that exists and can be entered is taken, and the
    // rest are not looked at.
    for (IndexData const& entry : reply.NEXT) {
        StoryNode node = StoryNodes::Get(entry.INDEX);
        if (!node || node->INDEX == 0 || !node->IsPossibleEnter(nullptr))
            continue;
        // Read now because node is moved from in the next call.
        bool const conditional = node->IF_OR >= 1;
        MoveNextEpisode(reply, std::move(node));
        // Must follow MoveNextEpisode, which ends in MoveSelectMessage and would overwrite the
        // number with that of the reply's own line.
        if (conditional)
            m_SelectNumber = kSELECT_NUMBER_CONDITIONAL;
        return;
    }
    // Nothing it names can be entered: the reply still counts, so the reveal never waits for ever.
    engine::Log::Warning("No node named by the reply to line ", reply.BUTTON_INDEX, " can be entered in chapter ", chapter,
        "; the conversation goes on");
    MoveSelectMessage(reply);
}

// The episode does not change here. The change is stored as m_FinishAction and the conversation
// continues from the reply; FinishChatMessage runs the action after the last line. The nodes and
// the chapter are captured by value, so the action uses those of the moment the reply was picked.
void ChatManager::MoveNextEpisode(ChatSelectData const& reply, StoryNode node)
{
    int const chapter = StoryDataManager::Instance().ChapterIndex();
    StoryNode const current = StoryDataManager::Instance().CurrentData();
    // The current node's first follower, if it has one, is a step recorded between the current
    // node and the chosen one.
    std::optional<int> const idx = current->NEXT.empty() ? std::nullopt : std::optional<int>(current->NEXT.front().INDEX);
    if (node->VIDEO_FILE.empty()) {
        // No clip of its own will show the reply's favor changes, so they show now.
        if (UIStoryFavor* favor = StoryManager::Instance().GetStoryObject<UIStoryFavor>())
            favor->PlayFavor(TableManager::Instance().GetSelectDataByEpisodeIndex(node->INDEX).REWARD);
        m_FinishAction = [this, current, idx, node, chapter] {
            SaveChatData();
            StoryNode target = node->NEXT.empty() ? nullptr : StoryNodes::Get(node->NEXT.front().INDEX);
            m_IsContinueChat = true;
            DataManager& save = DataManager::Instance();
            int from = current->INDEX;
            // Records the path link by link. With current 100, its first follower 110, chosen node
            // 120 and that node's follower 130, the clears are 100 to 110, 110 to 120 and 120 to
            // 130, with 110 and 120 entered, and 130 is played. Without a follower of 100, the
            // first clear is 100 to 120.
            if (idx) {
                save.SetClearStory(current->INDEX, *idx);
                save.SetEnterStory(*idx, DataManager::kSTORY_ENTER_TYPE::Auto);
                from = *idx;
            }
            save.SetClearStory(from, node->INDEX);
            save.SetEnterStory(node->INDEX, DataManager::kSTORY_ENTER_TYPE::Auto);
            if (target)
                save.SetClearStory(node->INDEX, target->INDEX);
            else
                engine::Log::Warning("Chat node ", node->INDEX, " leads nowhere; leaving the story");
            StoryManager::Instance().PlayAutoNextEpisode(std::move(target), chapter);
        };
    } else {
        m_FinishAction = [this, current, idx, node, chapter] {
            SaveChatData();
            if (UIStoryChat* screen = StoryManager::Instance().GetStoryObject<UIStoryChat>())
                screen->Hide();
            m_IsContinueChat = true;
            DataManager& save = DataManager::Instance();
            int from = current->INDEX;
            // The step between is recorded only when IF_OR is 0 or less; a conditional node is
            // linked directly, as 100 to 120. The chosen node has a clip and is itself played
            // next, so neither its entry nor its follower is recorded here.
            if (node->IF_OR <= 0 && idx) {
                save.SetClearStory(current->INDEX, *idx);
                save.SetEnterStory(*idx, DataManager::kSTORY_ENTER_TYPE::Auto);
                from = *idx;
            }
            save.SetClearStory(from, node->INDEX);
            StoryManager::Instance().PlayAutoNextEpisode(node, chapter);
        };
    }
    MoveSelectMessage(reply);
}

// ---- end of a reveal ----

void ChatManager::FinishChatMessage()
{
    // Must come first: the stored actions call SaveChatData, which reads what this puts into
    // m_DicOfFinishChat.
    SaveTempData();
    // The member is emptied before the action runs, so it runs once, and an action set while it
    // runs is not lost.
    if (auto action = std::exchange(m_FinishAction, nullptr))
        action();
    else
        NotifyChatScreen(UIStoryChat::kNOTIFY::FinishChatMessage);
}

void ChatManager::SaveTempData()
{
    FinishedChat entry { true, {} };
    // Asks for the slot's own active state, not that of its parents, so hiding the screen does not
    // drop lines from the record.
    for (auto const& slot : m_ListOfChatMsgSlot)
        if (slot && slot->GetSceneObject().ActiveSelf())
            entry.second.push_back(slot->ChatData().INDEX);
    m_DicOfFinishChat[m_CurrentChatCharacter] = std::move(entry);
}

void ChatManager::SaveChatData()
{
    // NodeIndex needs a current node; without one nothing is saved.
    if (!StoryDataManager::HasInstance() || !StoryDataManager::Instance().CurrentData())
        return;
    int const node = NodeIndex();
    // Two writers saved under one code (the unknown writer and the one it is kept under) share one record:
    // their lines are joined, so the second never wipes the first.
    std::vector<std::pair<int, std::vector<int>>> records;
    for (auto const& [code, finished] : m_DicOfFinishChat) {
        std::vector<ChatScriptData> const lines = TableManager::Instance().GetChatScriptDataList(code, node);
        std::vector<int> kept;
        for (int index : finished.second) {
            // Finished entries can hold lines of earlier episodes, put there by PlayChat. Only
            // lines of this node are saved under it, and a writer left with none gets no record.
            bool const here = std::ranges::any_of(lines, [&](ChatScriptData const& line) { return line.INDEX == index && line.EPISODE_INDEX == node; });
            if (here)
                kept.push_back(index);
        }
        if (kept.empty())
            continue;
        int const savedAs = code == kCHARACTER_UNKNOWN ? kCHARACTER_UNKNOWN_SAVED_AS : code;
        auto record = std::ranges::find(records, savedAs, &std::pair<int, std::vector<int>>::first);
        if (record == records.end()) {
            records.emplace_back(savedAs, std::move(kept));
            continue;
        }
        // Indexes already present are skipped: 1, 2 joined with 2, 3 gives 1, 2, 3.
        for (int index : kept)
            if (!Contains(record->second, index))
                record->second.push_back(index);
    }
    for (auto& [code, indexes] : records)
        DataManager::Instance().SetChatData(code, node, std::move(indexes));
}

// ---- what the screen shows ----

std::string ChatManager::GetSelectScript(int chatIndex) const
{
    // Searches the slots of the conversation now built, not the table, so a line of another writer
    // yields an empty string.
    for (auto const& slot : m_ListOfChatMsgSlot)
        if (slot && slot->ChatData().INDEX == chatIndex)
            return slot->ChatData().SCRIPT.GetScript();
    return {};
}

bool ChatManager::IsClearChatMessage(int charIndex) const
{
    auto const it = m_DicOfFinishChat.find(charIndex);
    // A writer without an entry counts as not finished.
    return it != m_DicOfFinishChat.end() && it->second.first;
}

bool ChatManager::IsClearAllChatMessage() const
{
    // True for an empty writer list too, as after ClearChat.
    return std::ranges::all_of(m_ChatListData.CHARACTER, [this](IndexData const& character) { return IsClearChatMessage(character.INDEX); });
}

std::string ChatManager::GetFinaleMessage(int charIndex) const
{
    int const node = NodeIndex();
    std::vector<ChatScriptData> const lines = TableManager::Instance().GetChatScriptDataList(charIndex, node);
    auto const it = m_DicOfFinishChat.find(charIndex);
    bool const finished = it != m_DicOfFinishChat.end() && it->second.first;
    // Goes backwards, so the latest fitting line wins. For a finished writer that is the last
    // recorded line not of type System. Otherwise it is the last line that is either a DEFAULT one
    // not of type System or from another episode: at node 12, a line of episode 11, a DEFAULT line
    // of 12 and a plain line of 12 give the second.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        bool const system = line->TYPE == ChatScriptData::kTYPE::System;
        bool const fits = finished ? Contains(it->second.second, line->INDEX) && !system
                                   : (line->DEFAULT && !system) || line->EPISODE_INDEX != node;
        if (fits)
            return line->SCRIPT.GetScript();
    }
    return {};
}

void ChatManager::UpdateLanguage()
{
    for (auto const& slot : m_ListOfChatMsgSlot)
        if (slot)
            slot->UpdateLanguage();
}

void ChatManager::UpdateFinishRectTransform()
{
    OnUpdateRectTransformEvent().Raise();
}

void ChatManager::NextSpeed()
{
    // The rate goes round from One to four to Ten and back to One; slots already built are then
    // told the new value.
    switch (kSPEED_RATE) {
    case kSPEED::One:
        kSPEED_RATE = kSPEED::four;
        break;
    case kSPEED::four:
        kSPEED_RATE = kSPEED::Ten;
        break;
    case kSPEED::Ten:
        kSPEED_RATE = kSPEED::One;
        break;
    }
    for (auto const& slot : m_ListOfChatMsgSlot)
        if (slot)
            slot->UpdateSpeed(SpeedValue());
}

void ChatManager::DisposeObject()
{
    // Stops the routine and disposes the slots before the builder and the manager itself go.
    ClearChat();
    m_ChatMsgBuilder.reset();
    SingletonGameObject::DisposeObject();
}
