#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/task/Routine.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One notification handed to the device's scheduler.
struct ScheduledNotification {
    int id { 0 };
    std::string title;
    std::string text;
    std::string channel;
    // First fire time, milliseconds since 1970-01-01 UTC.
    std::int64_t fireTime { 0 };
    // 0 for a one-shot notification.
    std::int64_t repeatSeconds { 0 };

    bool operator==(ScheduledNotification const&) const = default;
};

// The device's notification scheduler. A desktop has none, so this one keeps what would be scheduled in
// one JSON file of the data folder, replaced atomically on every change: what the game asked for survives
// a restart and can be looked at. A missing or unreadable file counts as an empty schedule and is
// replaced by the next change. The clock and the answer to the permission request are settable for tests.
class NotificationCenter {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    enum class kPERMISSION_STATUS { NotRequested, RequestPending, Allowed, Denied };
    // How the stand-in answers the permission request: at once, or not until Answer is called.
    enum class kPERMISSION_ANSWER { Grant, Deny, Hold };

    static constexpr char const* kSCHEDULE_FILE = "notifications.json";

    explicit NotificationCenter(std::filesystem::path file);

    void Initialize(std::string channelId, std::string channelName, std::string channelDescription);
    bool IsInitialized() const { return !m_ChannelId.empty(); }
    std::string const& ChannelId() const { return m_ChannelId; }

    std::chrono::system_clock::time_point Now() const { return m_Clock(); }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

    void RequestPermission();
    kPERMISSION_STATUS PermissionStatus() const { return m_PermissionStatus; }
    void SetPermissionAnswer(kPERMISSION_ANSWER answer) { m_PermissionAnswer = answer; }
    // Ends a held request.
    void Answer(bool granted);

    // Adds the notification, replacing the one scheduled under its id.
    void Schedule(ScheduledNotification notification);
    void Cancel(int id);
    void CancelAll();

    // What is scheduled, in the order it was asked for (read back from the file).
    std::vector<ScheduledNotification> Scheduled() const;
    std::filesystem::path const& File() const { return m_File; }

private:
    void Write(std::vector<ScheduledNotification> const& notifications) const;

    std::filesystem::path m_File;
    Clock m_Clock;
    std::string m_ChannelId;
    std::string m_ChannelName;
    std::string m_ChannelDescription;
    kPERMISSION_STATUS m_PermissionStatus { kPERMISSION_STATUS::NotRequested };
    kPERMISSION_ANSWER m_PermissionAnswer { kPERMISSION_ANSWER::Grant };
};

// The game's local notifications: the channel, the permission asked for half a second after start-up, and
// one-shot, daily and weekly notifications under explicit ids.
class MobileNotificationManager : public Varnock::SingletonGameObject<MobileNotificationManager> {
public:
    static constexpr char const* ANDROID_CHANNEL_ID = "default";
    static constexpr char const* ANDROID_CHANNEL_NAME = "Notifications";
    static constexpr char const* ANDROID_CHANNEL_DESCRIPTION = "Main notifications";
    static constexpr float kPERMISSION_REQUEST_DELAY_SECONDS = 0.5f;

    using kPERMISSION_STATUS = NotificationCenter::kPERMISSION_STATUS;
    using TimePoint = std::chrono::system_clock::time_point;

    void Initialization();
    bool IsEnabledNotification() const { return m_PermissionStatus == kPERMISSION_STATUS::Allowed; }
    kPERMISSION_STATUS PermissionStatus() const { return m_PermissionStatus; }

    void ScheduleNotification(std::string const& title, std::string const& text, int id, int seconds);
    void ScheduleDailyNotification(std::string const& title, std::string const& text, int id, int hour, int minute);
    // dayOfWeek: Sunday 0 to Saturday 6.
    void ScheduleWeeklyNotification(std::string const& title, std::string const& text, int id, int dayOfWeek, int hour, int minute);
    void CancelNotification(int id);
    void CancelAllNotification();

    // Today at hour:minute:00 local time, or the same time tomorrow when now is later than that.
    static TimePoint GetNextTime(TimePoint now, int hour, int minute);
    // The next dayOfWeek (Sunday 0) at hour:minute:00 local time; today when it is that day and not later.
    static TimePoint GetNextDayOfWeek(TimePoint now, int dayOfWeek, int hour, int minute);

    // The device's scheduler (made on first use, so a test may set it up before start-up).
    NotificationCenter& Center();

    void DisposeObject() override;

private:
    engine::Routine InitNotificationCenter();
    TimePoint Now() { return Center().Now(); }

    std::unique_ptr<NotificationCenter> m_Center;
    kPERMISSION_STATUS m_PermissionStatus { kPERMISSION_STATUS::NotRequested };
    engine::RoutineHandle m_PermissionRequest;
};
