#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/task/Routine.h"

#include <array>
#include <functional>

// The come-back reminders. When the game goes to the background or quits and the player has
// notifications on, the whole schedule below is handed to the device; when the game comes back (and at
// start-up) every notification is taken back, shown ones included. Return reminders therefore count from
// the moment the game was last left.
class PushManager : public Varnock::SingletonGameObject<PushManager> {
public:
    // Also the notification's id.
    enum class kTYPE : int {
        Daily = 0,
        Monday = 1,
        Tuesday = 2,
        Wednesday = 3,
        Thursday = 4,
        Friday = 5,
        Saturday = 6,
        Sunday = 7,
        NotConnected1Day = 8,
        NotConnected3Days = 9,
        NotConnected7Days = 10,
    };

    enum class kKIND { Daily, Weekly, Once };

    // One row of the schedule; times are the device's local time, texts indexes of the server table.
    struct LocalPush {
        kTYPE type;
        kKIND kind;
        int dayOfWeek;  // weekly rows: Sunday 0 to Saturday 6
        int hour;
        int minute;
        int pushSecond;  // one-shot rows: seconds after scheduling
        int titleCode;
        int contentCode;
    };

    // Sunday shows Saturday's texts, and the three return reminders share one body.
    static constexpr std::array<LocalPush, 11> LocalPushSchedule { {
        { kTYPE::Daily, kKIND::Daily, 0, 12, 30, 0, 205000, 206000 },
        { kTYPE::Monday, kKIND::Weekly, 1, 20, 0, 0, 205001, 206001 },
        { kTYPE::Tuesday, kKIND::Weekly, 2, 20, 0, 0, 205002, 206002 },
        { kTYPE::Wednesday, kKIND::Weekly, 3, 20, 0, 0, 205003, 206003 },
        { kTYPE::Thursday, kKIND::Weekly, 4, 20, 0, 0, 205004, 206004 },
        { kTYPE::Friday, kKIND::Weekly, 5, 20, 0, 0, 205005, 206005 },
        { kTYPE::Saturday, kKIND::Weekly, 6, 20, 0, 0, 205006, 206006 },
        { kTYPE::Sunday, kKIND::Weekly, 0, 20, 0, 0, 205006, 206006 },
        { kTYPE::NotConnected1Day, kKIND::Once, 0, 0, 0, 86400, 205007, 206008 },
        { kTYPE::NotConnected3Days, kKIND::Once, 0, 0, 0, 259200, 205008, 206008 },
        { kTYPE::NotConnected7Days, kKIND::Once, 0, 0, 0, 604800, 205009, 206008 },
    } };

    static constexpr char const* kPERMISSION_NOTIFICATIONS = "android.permission.POST_NOTIFICATIONS";
    static constexpr int kMUST_REQUEST_PUSH_PERMISSION_API_LEVEL = 33;

    using PermissionCallback = std::function<void()>;

    // Starts the notification manager and takes back whatever the last run left scheduled or shown.
    void Initialization();
    bool IsInitialized() const { return m_IsInitialized; }

    // Schedules the whole table, when the player has notifications on.
    void RegistAll();
    void UnregistAll();

    // Each skips the notification when its time is out of range or a text is missing.
    void AddDailyPush(int titleCode, int contentCode, int type, int hour, int minute);
    void AddWeeklyPush(int titleCode, int contentCode, int type, int dayOfWeek, int hour, int minute);
    void AddPush(int titleCode, int contentCode, int type, int pushSecond);

    static bool IsValidTime(int hour, int minute) { return minute < 60 && hour < 24; }
    static bool IsMustRequestPushPermission();
    // Asks for the notification permission where the device wants it asked and it is not held yet, then
    // runs the callback of the answer; otherwise runs granted at once.
    void RequestPushPermissionAndroid(PermissionCallback granted, PermissionCallback denied, PermissionCallback deniedAndDontAskAgain);
    void ReleasePushPermissionCallback();

    void DisposeObject() override;

protected:
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    static bool IsValidClock(int hour, int minute) { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; }
    engine::Routine WaitPushPermission();
    void OnPushPermissionGrantedCallback();
    void OnPushPermissionDeniedCallback();

    bool m_IsInitialized { false };
    PermissionCallback m_RequestPushPermissionGrantedCallback;
    PermissionCallback m_RequestPushPermissionDeniedCallback;
    PermissionCallback m_RequestPushPermissionDeniedAndDontAskAgainCallback;
    engine::RoutineHandle m_PermissionWait;
};
