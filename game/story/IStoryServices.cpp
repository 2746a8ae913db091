/*
 * Turns requests into log lines and holds one callback back while the pretend popup is open; the
 * default variant also saves the chat.
 */
#include "game/story/IStoryServices.h"

#include "game/manager/ChatManager.h"

#include <utility>

void RecordingStoryServices::CheckAchievements(std::initializer_list<kCONDITION> types)
{
    std::string line = "Achievements ";
    for (kCONDITION type : types) {
        // Only the text before the first number ends in a space, so 1, 2, 3 become "1,2,3".
        if (line.back() != ' ')
            line += ',';
        line += std::to_string(static_cast<int>(type));
    }
    Note(std::move(line));
}

bool RecordingStoryServices::ContinueAfterRewardPopup(std::function<void()> callback)
{
    if (!m_IsRewardPopupOpen)
        return false;
    Note("AfterRewardPopup");
    m_AfterRewardPopup = std::move(callback);
    return true;
}

void RecordingStoryServices::CloseRewardPopup()
{
    m_IsRewardPopupOpen = false;
    // Emptied before the call, so a callback can wait for another popup without being wiped.
    if (auto after = std::exchange(m_AfterRewardPopup, nullptr))
        after();
}

void DefaultStoryServices::SaveChatData()
{
    RecordingStoryServices::SaveChatData();
    ChatManager::Instance().SaveChatData();
}
