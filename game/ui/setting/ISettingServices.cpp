/*
 * Records account calls in a log and keeps each result callback until it is answered, either
 * automatically or through AnswerLink and AnswerAccountDrop, which return false when nothing is
 * waiting.
 */
#include "game/ui/setting/ISettingServices.h"

#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"

#include <utility>

void RecordingSettingServices::SetPushable(bool isActive)
{
    m_Log.push_back(isActive ? "SetPushable true" : "SetPushable false");
}

void RecordingSettingServices::SignOut()
{
    m_Log.emplace_back("SignOut");
}

void RecordingSettingServices::LinkWithPlayGames(ResultCallback result)
{
    m_Log.emplace_back("LinkWithPlayGames");
    // A new request replaces a callback that is still waiting, and the replaced one is then not
    // called.
    m_PendingLink = std::move(result);
    if (m_IsAutoAnswer)
        Answer(m_PendingLink, m_LinkSucceeds);
}

void RecordingSettingServices::ReqAccountDrop(ResultCallback callback)
{
    m_Log.emplace_back("ReqAccountDrop");
    m_PendingAccountDrop = std::move(callback);
    if (m_IsAutoAnswer)
        Answer(m_PendingAccountDrop, m_AccountDropSucceeds);
}

bool RecordingSettingServices::AnswerLink(bool success)
{
    if (!m_PendingLink)
        return false;
    Answer(m_PendingLink, success);
    return true;
}

bool RecordingSettingServices::AnswerAccountDrop(bool success)
{
    if (!m_PendingAccountDrop)
        return false;
    Answer(m_PendingAccountDrop, success);
    return true;
}

// The pending slot is emptied at once, before the posted call runs, so a second answer to the same
// request finds nothing and each stored callback is posted once.
void RecordingSettingServices::Answer(ResultCallback& pending, bool success)
{
    // As the backend does, the answer reaches the game on a later frame.
    engine::Runtime::Current().Dispatcher().Post([callback = std::exchange(pending, nullptr), success] {
        if (callback)
            callback(success);
    });
}
