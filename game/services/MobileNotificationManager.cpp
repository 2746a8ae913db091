/*
 * Keeps a list of local notifications in a JSON file and works out when each should first fire.
 * The manager turns a delay, a time of day or a weekday into a UTC millisecond stamp and passes a
 * full entry to the center, which reads the whole file, changes the list and writes it back, so
 * the file is the only store of the schedule. Apart from that, a routine asks for permission after
 * start-up and copies the answer into the manager; scheduling does not wait for it.
 */
#include "game/services/MobileNotificationManager.h"

#include "engine/assets/Json.h"
#include "engine/core/Log.h"
#include "engine/storage/FileStore.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <utility>

namespace {

using SystemClock = std::chrono::system_clock;

std::int64_t ToMilliseconds(SystemClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

std::tm LocalTime(SystemClock::time_point time)
{
    std::time_t const seconds = SystemClock::to_time_t(time);
    std::tm local {};
    localtime_r(&seconds, &local);
    return local;
}

// hour:minute:00 local time of the day `local` lies in, plus days (mktime carries over months and years,
// and a daylight-saving change keeps the wall-clock time).
SystemClock::time_point AtLocalTime(std::tm local, int days, int hour, int minute)
{
    // May leave the month's range: 31 January plus 1 day is day 32, which mktime turns into 1
    // February.
    local.tm_mday += days;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // Minus one lets mktime decide whether daylight saving applies on the target day; the flag
    // copied from today could shift the hour by one.
    local.tm_isdst = -1;
    return SystemClock::from_time_t(std::mktime(&local));
}

bool IsInteger(engine::Json const& entry, char const* key)
{
    auto const found = entry.find(key);
    return found != entry.end() && found->is_number_integer();
}

bool IsText(engine::Json const& entry, char const* key)
{
    auto const found = entry.find(key);
    return found != entry.end() && found->is_string();
}

// The schedule file's entries; nothing when the file is not one this scheduler wrote.
std::optional<std::vector<ScheduledNotification>> ParseSchedule(std::string const& text)
{
    // Broken text gives a discarded value instead of an exception here, and that value fails the
    // object check below.
    engine::Json const json = engine::Json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    auto const list = json.find("notifications");
    if (list == json.end() || !list->is_array())
        return std::nullopt;
    std::vector<ScheduledNotification> notifications;
    // One malformed entry refuses the whole file, so a caller gets either the full list or
    // nothing.
    for (engine::Json const& entry : *list) {
        if (!entry.is_object() || !IsInteger(entry, "id") || !IsText(entry, "title") || !IsText(entry, "text") || !IsText(entry, "channel")
            || !IsInteger(entry, "fireTime") || !IsInteger(entry, "repeatSeconds"))
            return std::nullopt;
        std::int64_t const id = entry["id"].get<std::int64_t>();
        // Checked in 64 bits before the cast: an id of 2147483648 is refused and not wrapped to a
        // negative int.
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            return std::nullopt;
        notifications.push_back({ static_cast<int>(id), entry["title"].get<std::string>(), entry["text"].get<std::string>(),
            entry["channel"].get<std::string>(), entry["fireTime"].get<std::int64_t>(), entry["repeatSeconds"].get<std::int64_t>() });
    }
    return notifications;
}

}

// ---- the desktop's scheduler ----

NotificationCenter::NotificationCenter(std::filesystem::path file)
    : m_File(std::move(file))
    , m_Clock([] { return SystemClock::now(); })
{
    engine::FileStore::RemoveStaleTemporaryFiles(m_File);
}

// Only stores the channel; it reaches the file with the next Write.
void NotificationCenter::Initialize(std::string channelId, std::string channelName, std::string channelDescription)
{
    m_ChannelId = std::move(channelId);
    m_ChannelName = std::move(channelName);
    m_ChannelDescription = std::move(channelDescription);
}

void NotificationCenter::RequestPermission()
{
    // A held request stays pending until Answer; one already answered may be asked again and takes
    // the current m_PermissionAnswer.
    if (m_PermissionStatus == kPERMISSION_STATUS::RequestPending)
        return;
    switch (m_PermissionAnswer) {
    case kPERMISSION_ANSWER::Grant:
        m_PermissionStatus = kPERMISSION_STATUS::Allowed;
        break;
    case kPERMISSION_ANSWER::Deny:
        m_PermissionStatus = kPERMISSION_STATUS::Denied;
        break;
    case kPERMISSION_ANSWER::Hold:
        m_PermissionStatus = kPERMISSION_STATUS::RequestPending;
        break;
    }
}

void NotificationCenter::Answer(bool granted)
{
    // An answer with no request pending is ignored, so a settled status cannot be overturned from
    // here.
    if (m_PermissionStatus == kPERMISSION_STATUS::RequestPending)
        m_PermissionStatus = granted ? kPERMISSION_STATUS::Allowed : kPERMISSION_STATUS::Denied;
}

std::vector<ScheduledNotification> NotificationCenter::Scheduled() const
{
    std::optional<std::string> const text = engine::FileStore::ReadAll(m_File);
    if (!text)
        return {};
    if (auto notifications = ParseSchedule(*text))
        return std::move(*notifications);
    engine::Log::Warning("The notification schedule ", m_File.string(), " cannot be read; it counts as empty and is replaced");
    return {};
}

void NotificationCenter::Schedule(ScheduledNotification notification)
{
    std::vector<ScheduledNotification> notifications = Scheduled();
    // Removing first keeps ids unique and moves a replaced entry to the end: with ids 1, 2, 3,
    // scheduling 2 again gives 1, 3, 2.
    std::erase_if(notifications, [&](ScheduledNotification const& kept) { return kept.id == notification.id; });
    notifications.push_back(std::move(notification));
    Write(notifications);
}

void NotificationCenter::Cancel(int id)
{
    std::vector<ScheduledNotification> notifications = Scheduled();
    std::erase_if(notifications, [id](ScheduledNotification const& kept) { return kept.id == id; });
    Write(notifications);
}

void NotificationCenter::CancelAll()
{
    // Nothing is ever shown on a desktop, so there are no delivered notifications to take back. Coming
    // back to the game happens often: an empty schedule is not written again.
    if (!engine::FileStore::Exists(m_File))
        return;
    if (std::optional<std::string> const text = engine::FileStore::ReadAll(m_File)) {
        std::optional<std::vector<ScheduledNotification>> const notifications = ParseSchedule(*text);
        if (notifications && notifications->empty())
            return;
    }
    // Reached by a schedule with entries and by a file that cannot be read or parsed, which is
    // thereby replaced with an empty list.
    Write({});
}

void NotificationCenter::Write(std::vector<ScheduledNotification> const& notifications) const
{
    engine::Json list = engine::Json::array();
    for (ScheduledNotification const& notification : notifications)
        list.push_back({ { "id", notification.id }, { "title", notification.title }, { "text", notification.text },
            { "channel", notification.channel }, { "fireTime", notification.fireTime }, { "repeatSeconds", notification.repeatSeconds } });
    engine::Json const document { { "channel", { { "id", m_ChannelId }, { "name", m_ChannelName }, { "description", m_ChannelDescription } } },
        { "notifications", std::move(list) } };
    if (!engine::FileStore::WriteAll(m_File, document.dump(2)))
        engine::Log::Warning("The notification schedule could not be written to ", m_File.string());
}

// ---- the manager ----

NotificationCenter& MobileNotificationManager::Center()
{
    if (!m_Center)
        m_Center = std::make_unique<NotificationCenter>(engine::FileStore::DataFile(NotificationCenter::kSCHEDULE_FILE));
    return *m_Center;
}

void MobileNotificationManager::Initialization()
{
    Center().Initialize(ANDROID_CHANNEL_ID, ANDROID_CHANNEL_NAME, ANDROID_CHANNEL_DESCRIPTION);
    // Calling this again while the question is open does not start a second routine.
    if (!m_PermissionRequest.IsRunning())
        m_PermissionRequest = StartRoutine(InitNotificationCenter());
}

engine::Routine MobileNotificationManager::InitNotificationCenter()
{
    co_await engine::WaitSecondsRealtime { kPERMISSION_REQUEST_DELAY_SECONDS };
    NotificationCenter& center = Center();
    // Shown as pending before the center is asked, so the manager's status does not stay
    // NotRequested while the answer is awaited.
    m_PermissionStatus = kPERMISSION_STATUS::RequestPending;
    center.RequestPermission();
    // The center is reached by reference, so it must live as long as this wait; DisposeObject
    // stops the routine.
    engine::WaitWhile const pending { [&center] { return center.PermissionStatus() == kPERMISSION_STATUS::RequestPending; } };
    co_await pending;
    m_PermissionStatus = center.PermissionStatus();
}

void MobileNotificationManager::ScheduleNotification(std::string const& title, std::string const& text, int id, int seconds)
{
    Center().Schedule({ id, title, text, ANDROID_CHANNEL_ID, ToMilliseconds(Now() + std::chrono::seconds(seconds)), 0 });
}

void MobileNotificationManager::ScheduleDailyNotification(std::string const& title, std::string const& text, int id, int hour, int minute)
{
    constexpr std::int64_t kDAY_SECONDS = 24 * 60 * 60;
    Center().Schedule({ id, title, text, ANDROID_CHANNEL_ID, ToMilliseconds(GetNextTime(Now(), hour, minute)), kDAY_SECONDS });
}

void MobileNotificationManager::ScheduleWeeklyNotification(
    std::string const& title, std::string const& text, int id, int dayOfWeek, int hour, int minute)
{
    constexpr std::int64_t kWEEK_SECONDS = 7 * 24 * 60 * 60;
    Center().Schedule({ id, title, text, ANDROID_CHANNEL_ID, ToMilliseconds(GetNextDayOfWeek(Now(), dayOfWeek, hour, minute)), kWEEK_SECONDS });
}

void MobileNotificationManager::CancelNotification(int id)
{
    Center().Cancel(id);
}

void MobileNotificationManager::CancelAllNotification()
{
    Center().CancelAll();
}

MobileNotificationManager::TimePoint MobileNotificationManager::GetNextTime(TimePoint now, int hour, int minute)
{
    std::tm const local = LocalTime(now);
    TimePoint const today = AtLocalTime(local, 0, hour, minute);
    // Strictly later: at 09:00:00 exactly a 09:00 request still means today, at 09:30 it means
    // tomorrow.
    return now > today ? AtLocalTime(local, 1, hour, minute) : today;
}

MobileNotificationManager::TimePoint MobileNotificationManager::GetNextDayOfWeek(TimePoint now, int dayOfWeek, int hour, int minute)
{
    std::tm const local = LocalTime(now);
    // The remainder of a negative difference is negative in C++, hence the added 7: from Wednesday
    // (3) to Monday (1) gives -2, then 5, which is five days ahead.
    int days = ((dayOfWeek - local.tm_wday) % 7 + 7) % 7;
    // Same weekday with the time already past: the next one is a full week off, not today.
    if (days == 0 && now > AtLocalTime(local, 0, hour, minute))
        days = 7;
    return AtLocalTime(local, days, hour, minute);
}

void MobileNotificationManager::DisposeObject()
{
    // The routine uses this object's fields, so it is stopped before the base class disposes of
    // the object.
    StopRoutine(m_PermissionRequest);
    SingletonGameObject::DisposeObject();
}
