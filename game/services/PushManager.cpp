/*
 * Hands the reminder schedule to the device when the game loses focus or quits, and withdraws it
 * at start-up and when focus returns. RegistAll walks the table and sends each row to the Add
 * method of its kind, which looks up the texts, drops unusable rows and passes the rest to
 * MobileNotificationManager. Both directions do nothing until Initialization has run. Separately,
 * a permission request stores its callbacks and starts a routine that waits for the answer and
 * runs the matching one.
 */
#include "game/services/PushManager.h"

#include "framework/text/TextManager.h"
#include "framework/util/UtilManager.h"
#include "game/manager/DataManager.h"
#include "game/services/MobileNotificationManager.h"

#include <string>
#include <utility>

namespace {

std::string ServerText(int index)
{
    return Varnock::TextManager::Instance().GetBundleText(index);
}

}

void PushManager::Initialization()
{
    // The order matters: the notification manager must be up before it is asked to cancel, and
    // UnregistAll does nothing while the flag is still false.
    MobileNotificationManager::Instance().Initialization();
    m_IsInitialized = true;
    UnregistAll();
}

void PushManager::RegistAll()
{
    if (!m_IsInitialized || !DataManager::Instance().GetSettingData().IS_ENABLED_PUSH_NOTIFICATION)
        return;
    for (LocalPush const& push : LocalPushSchedule) {
        int const type = static_cast<int>(push.type);
        switch (push.kind) {
        case kKIND::Daily:
            AddDailyPush(push.titleCode, push.contentCode, type, push.hour, push.minute);
            break;
        case kKIND::Weekly:
            AddWeeklyPush(push.titleCode, push.contentCode, type, push.dayOfWeek, push.hour, push.minute);
            break;
        case kKIND::Once:
            // The delay counts from this call, not from a clock time: 86400 is 24 * 60 * 60, so
            // that reminder is due one day after the game was left.
            AddPush(push.titleCode, push.contentCode, type, push.pushSecond);
            break;
        }
    }
}

void PushManager::UnregistAll()
{
    if (m_IsInitialized)
        MobileNotificationManager::Instance().CancelAllNotification();
}

void PushManager::AddDailyPush(int titleCode, int contentCode, int type, int hour, int minute)
{
    std::string const title = ServerText(titleCode);
    std::string const content = ServerText(contentCode);
    // A row with a missing text or a bad time is skipped silently, and the rest of the schedule
    // still goes out. 12:30 passes, 24:00 does not.
    if (!IsValidClock(hour, minute) || title.empty() || content.empty())
        return;
    MobileNotificationManager::Instance().ScheduleDailyNotification(title, content, type, hour, minute);
}

void PushManager::AddWeeklyPush(int titleCode, int contentCode, int type, int dayOfWeek, int hour, int minute)
{
    std::string const title = ServerText(titleCode);
    std::string const content = ServerText(contentCode);
    // Only the clock and the texts are checked; dayOfWeek is passed on as given, so callers must
    // keep it within 0 (Sunday) to 6 (Saturday).
    if (!IsValidClock(hour, minute) || title.empty() || content.empty())
        return;
    MobileNotificationManager::Instance().ScheduleWeeklyNotification(title, content, type, dayOfWeek, hour, minute);
}

void PushManager::AddPush(int titleCode, int contentCode, int type, int pushSecond)
{
    std::string const title = ServerText(titleCode);
    std::string const content = ServerText(contentCode);
    if (pushSecond <= 0 || title.empty() || content.empty())
        return;
    MobileNotificationManager::Instance().ScheduleNotification(title, content, type, pushSecond);
}

bool PushManager::IsMustRequestPushPermission()
{
    return Varnock::UtilManager::Instance().GetAndoridAPILevel() >= kMUST_REQUEST_PUSH_PERMISSION_API_LEVEL;
}

void PushManager::RequestPushPermissionAndroid(PermissionCallback granted, PermissionCallback denied, PermissionCallback deniedAndDontAskAgain)
{
    NotificationCenter& center = MobileNotificationManager::Instance().Center();
    // When there is nothing to ask, granted runs before this method returns, so the caller must be
    // ready for it by then. Empty callbacks are allowed and skipped.
    if (!IsMustRequestPushPermission() || center.PermissionStatus() == NotificationCenter::kPERMISSION_STATUS::Allowed) {
        if (granted)
            granted();
        return;
    }
    // Stored before the request goes out, so they are in place when the routine reads them. A
    // second request during a running wait replaces them, and that one routine then answers with
    // the newer pair.
    m_RequestPushPermissionGrantedCallback = std::move(granted);
    m_RequestPushPermissionDeniedCallback = std::move(denied);
    m_RequestPushPermissionDeniedAndDontAskAgainCallback = std::move(deniedAndDontAskAgain);
    center.RequestPermission();
    if (!m_PermissionWait.IsRunning())
        m_PermissionWait = StartRoutine(WaitPushPermission());
}

engine::Routine PushManager::WaitPushPermission()
{
    using kPERMISSION_STATUS = NotificationCenter::kPERMISSION_STATUS;
    // Holds the routine for as long as the answer is pending; afterwards any status other than
    // Allowed counts as a denial.
    engine::WaitWhile const pending { [] {
        return MobileNotificationManager::Instance().Center().PermissionStatus() == kPERMISSION_STATUS::RequestPending;
    } };
    co_await pending;
    // The desktop's stand-in never refuses for good, so the third callback is kept but never runs here.
    if (MobileNotificationManager::Instance().Center().PermissionStatus() == kPERMISSION_STATUS::Allowed)
        OnPushPermissionGrantedCallback();
    else
        OnPushPermissionDeniedCallback();
}

void PushManager::OnPushPermissionGrantedCallback()
{
    // The local copy keeps the function alive while it runs, even if it releases the members
    // itself. Clearing both members first means one answer never leaves the other callback behind.
    PermissionCallback callback = m_RequestPushPermissionGrantedCallback;
    ReleasePushPermissionCallback();
    if (callback)
        callback();
}

void PushManager::OnPushPermissionDeniedCallback()
{
    PermissionCallback callback = m_RequestPushPermissionDeniedCallback;
    ReleasePushPermissionCallback();
    if (callback)
        callback();
}

void PushManager::ReleasePushPermissionCallback()
{
    m_RequestPushPermissionGrantedCallback = nullptr;
    m_RequestPushPermissionDeniedCallback = nullptr;
}

void PushManager::OnApplicationFocus(bool hasFocus)
{
    if (hasFocus)
        UnregistAll();
    else
        RegistAll();
}

void PushManager::OnApplicationQuit()
{
    RegistAll();
}

void PushManager::DisposeObject()
{
    // The wait is stopped first so it cannot resume and run a callback during teardown.
    // Notifications already scheduled are not cancelled here, and with the flag down later focus
    // or quit events leave them alone.
    StopRoutine(m_PermissionWait);
    ReleasePushPermissionCallback();
    m_RequestPushPermissionDeniedAndDontAskAgainCallback = nullptr;
    m_IsInitialized = false;
    SingletonGameObject::DisposeObject();
}
