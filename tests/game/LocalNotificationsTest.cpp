/*
 * Checks when the game's local reminders fire, when the set of them is scheduled or taken back,
 * and how the schedule file survives bad content. Most tests build a headless game with a fixed
 * clock and zone, drive it by focus changes, a quit or frame steps, then read back what the
 * notification centre holds. Time arithmetic is tested directly on the static functions, and file
 * recovery on a centre of its own. The managers are singletons shared by the process, so each case
 * prepares its settings, permission answer and clock before the first frame is stepped.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/TimeZoneScope.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/PushManager.h"

#include "engine/assets/Json.h"
#include "engine/storage/FileStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using testing_support::TimeZoneScope;
using TimePoint = std::chrono::system_clock::time_point;
using kPERMISSION_STATUS = NotificationCenter::kPERMISSION_STATUS;
using kPERMISSION_ANSWER = NotificationCenter::kPERMISSION_ANSWER;

// Central European time with its summer time, spelled out so that no zone database is needed.
constexpr char const* kBERLIN = "CET-1CEST,M3.5.0,M10.5.0/3";
// POSIX zone strings count westward, so "-9" means nine hours ahead of UTC; no summer-time rule
// follows, so every day here has 24 hours.
constexpr char const* kSEOUL = "KST-9";

// A local wall-clock time of the zone in force.
TimePoint Local(int year, int month, int day, int hour, int minute)
{
    // mktime reads these fields in the process's current zone, so a TimeZoneScope must already be
    // in force when this is called.
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 lets mktime work out from the zone's rules whether summer time applies; a fixed 0 would
    // shift the summer cases by an hour.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// "2026-01-05 Mon 20:00:00" in the zone in force.
std::string Describe(TimePoint time)
{
    std::time_t const seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    localtime_r(&seconds, &local);
    // The formatted text takes 23 characters and its terminator, so 32 bytes are enough; strftime
    // leaves the buffer unspecified when the result does not fit.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %a %H:%M:%S", &local);
    return text;
}

// Takes milliseconds since the epoch, the unit in which a scheduled notification keeps its fire
// time.
std::string DescribeMilliseconds(std::int64_t milliseconds)
{
    return Describe(TimePoint(std::chrono::milliseconds(milliseconds)));
}

TEST(LocalNotifications, NextFireTimesOfTheDailyAndWeeklyReminders)
{
    // Must come before the table, because the Local calls in it are evaluated in the zone in
    // force.
    TimeZoneScope zone(kBERLIN);
    struct Case {
        TimePoint now;
        // Weekdays count from 0 for Sunday to 6 for Saturday, as in tm_wday.
        int dayOfWeek;  // -1: the daily reminder
        int hour;
        int minute;
        char const* expected;
    };
    // A weekly reminder due at this very minute still counts as next, while one already past moves
    // on by a full week. The summer-time rows catch arithmetic in fixed seconds: 24 hours after
    // Saturday 12:30 on 28 March is Sunday 13:30, and seven times 24 hours after Saturday 20:00 on
    // 24 October is 19:00 on the 31st.
    for (Case const c : {
             // Monday 2026-01-05.
             Case { Local(2026, 1, 5, 19, 0), 1, 20, 0, "2026-01-05 Mon 20:00:00" },
             Case { Local(2026, 1, 5, 21, 0), 1, 20, 0, "2026-01-12 Mon 20:00:00" },
             Case { Local(2026, 1, 5, 20, 0), 1, 20, 0, "2026-01-05 Mon 20:00:00" },
             Case { Local(2026, 1, 5, 21, 0), 0, 20, 0, "2026-01-11 Sun 20:00:00" },
             Case { Local(2026, 1, 5, 21, 0), 2, 20, 0, "2026-01-06 Tue 20:00:00" },
             Case { Local(2026, 1, 5, 12, 31), -1, 12, 30, "2026-01-06 Tue 12:30:00" },
             Case { Local(2026, 1, 5, 12, 29), -1, 12, 30, "2026-01-05 Mon 12:30:00" },
             // Over the end of a year, and over both summer-time changes: the wall-clock time holds.
             Case { Local(2026, 12, 31, 23, 0), -1, 12, 30, "2027-01-01 Fri 12:30:00" },
             Case { Local(2026, 3, 28, 13, 0), -1, 12, 30, "2026-03-29 Sun 12:30:00" },
             Case { Local(2026, 3, 28, 21, 0), 0, 20, 0, "2026-03-29 Sun 20:00:00" },
             Case { Local(2026, 10, 24, 21, 0), 6, 20, 0, "2026-10-31 Sat 20:00:00" },
         }) {
        SCOPED_TRACE(Describe(c.now) + " day " + std::to_string(c.dayOfWeek));
        TimePoint const next = c.dayOfWeek < 0 ? MobileNotificationManager::GetNextTime(c.now, c.hour, c.minute)
                                               : MobileNotificationManager::GetNextDayOfWeek(c.now, c.dayOfWeek, c.hour, c.minute);
        // Comparing the text checks date, weekday and wall-clock time at once, and makes a failure
        // readable.
        EXPECT_EQ(Describe(next), c.expected);
    }
}

// The game booted headless, English, with the server texts read and the notification clock fixed.
struct NotificationsGame {
    explicit NotificationsGame(bool enabled, kPERMISSION_ANSWER permission = kPERMISSION_ANSWER::Grant)
    {
        // Settings, language, permission answer and clock are all put in place before the first
        // Step, because start-up runs within those steps and would otherwise work with other
        // values.
        SettingData settings;
        settings.IS_ENABLED_PUSH_NOTIFICATION = enabled;
        // A returning player: the first sign-in would set the switch from the permission.
        settings.IS_FIRST_CONNECTION = false;
        Varnock::PreferenceManager::Instance().Save(settings);
        Varnock::PreferenceManager::Instance().SaveString(Varnock::LocalizationSettings::kPREFERENCE_KEY, "English");
        Center().SetPermissionAnswer(permission);
        // The lambda reads the member on each call, so a test moves the clock by changing now. It
        // holds this object's address, so the fixture must stay where it was built.
        Center().SetClock([this] { return now; });
        game.Step(2);
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        // A constructor cannot use the ASSERT macros, so a failed load is only recorded and the
        // test runs on with empty texts.
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true));
    }

    static NotificationCenter& Center() { return MobileNotificationManager::Instance().Center(); }
    // Returns a copy, so a list taken earlier stays as it was when the schedule changes later.
    static std::vector<ScheduledNotification> Scheduled() { return Center().Scheduled(); }
    static std::string Text(int index) { return Varnock::TextManager::Instance().GetBundleText(index); }

    // Steps one frame after the change, so that the game has had a turn to react before the caller
    // looks at the schedule.
    void Focus(bool hasFocus)
    {
        game.Platform().SetFocus(hasFocus);
        game.Step();
    }

    // Declaration order matters: the zone has to be set before now is computed from it, and the
    // game is built last and torn down first, while both still exist.
    TimeZoneScope zone { kSEOUL };
    // Monday 2026-01-05 19:00 in Seoul.
    TimePoint now { Local(2026, 1, 5, 19, 0) };
    GameHarness game;
};

TEST(LocalNotifications, LeavingTheGameSchedulesTheWholeTableAndComingBackTakesItAllBack)
{
    NotificationsGame g(true);
    ASSERT_TRUE(PushManager::Instance().IsInitialized()) << "started with the default managers";
    EXPECT_TRUE(g.Scheduled().empty());

    // Only three frames have run by now, earlier than the permission request tested further down,
    // so the table is scheduled without waiting for the player's answer.
    g.Focus(false);
    std::vector<ScheduledNotification> const scheduled = g.Scheduled();
    ASSERT_EQ(scheduled.size(), PushManager::LocalPushSchedule.size());
    struct Row {
        int title;
        int body;
        char const* firstFire;
        // 0 marks a notification that fires once; otherwise this is the interval after the first
        // firing.
        std::int64_t repeatSeconds;
    };
    // Leaving happens on Monday at 19:00. The daily 12:30 has passed, so it starts on Tuesday,
    // while Monday's 20:00 is still ahead and fires the same evening. The last three rows come 24,
    // 72 and 168 hours after leaving, which keeps them at 19:00.
    constexpr std::int64_t kDay = 86400;
    // Sunday shows Saturday's texts; the return reminders share one body and count from leaving.
    std::vector<Row> const expected {
        { 205000, 206000, "2026-01-06 Tue 12:30:00", kDay },
        { 205001, 206001, "2026-01-05 Mon 20:00:00", 7 * kDay },
        { 205002, 206002, "2026-01-06 Tue 20:00:00", 7 * kDay },
        { 205003, 206003, "2026-01-07 Wed 20:00:00", 7 * kDay },
        { 205004, 206004, "2026-01-08 Thu 20:00:00", 7 * kDay },
        { 205005, 206005, "2026-01-09 Fri 20:00:00", 7 * kDay },
        { 205006, 206006, "2026-01-10 Sat 20:00:00", 7 * kDay },
        { 205006, 206006, "2026-01-11 Sun 20:00:00", 7 * kDay },
        { 205007, 206008, "2026-01-06 Tue 19:00:00", 0 },
        { 205008, 206008, "2026-01-08 Thu 19:00:00", 0 },
        { 205009, 206008, "2026-01-12 Mon 19:00:00", 0 },
    };
    // The list is expected in id order, so position, id and table row all agree.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ScheduledNotification const& notification = scheduled[i];
        EXPECT_EQ(notification.id, static_cast<int>(i)) << "the id is the row's type";
        // With the texts not loaded, both sides of the title comparison would be empty and it
        // would pass without proving anything.
        ASSERT_FALSE(g.Text(expected[i].title).empty());
        EXPECT_EQ(notification.title, g.Text(expected[i].title));
        EXPECT_EQ(notification.text, g.Text(expected[i].body));
        EXPECT_EQ(notification.channel, "default");
        EXPECT_EQ(DescribeMilliseconds(notification.fireTime), expected[i].firstFire);
        EXPECT_EQ(notification.repeatSeconds, expected[i].repeatSeconds);
    }

    // Leaving again a day later replaces the set under the same ids, counted from the new moment.
    g.Focus(true);
    EXPECT_TRUE(g.Scheduled().empty()) << "coming back takes every notification back";
    // The clock now stands at Tuesday 19:00.
    g.now += std::chrono::hours(24);
    // Schedules repeatedly with no return to the game in between, so nothing is cancelled and only
    // replacement by id can keep the count at one set.
    g.Focus(false);
    g.Focus(false);
    PushManager::Instance().RegistAll();
    ASSERT_EQ(g.Scheduled().size(), expected.size()) << "ids replace: one set however often it is scheduled";
    // Row 8 is the reminder 24 hours after leaving: Tuesday 19:00 gives Wednesday 19:00, where a
    // leftover from the first departure would still say the 6th.
    EXPECT_EQ(DescribeMilliseconds(g.Scheduled()[8].fireTime), "2026-01-07 Wed 19:00:00");

    // Quitting schedules too; the next start takes what the last run left back.
    g.Focus(true);
    // The schedule was emptied by the focus gained just before, so whatever is found after this
    // comes from quitting alone.
    g.game.Runtime().SendQuit();
    EXPECT_EQ(g.Scheduled().size(), expected.size()) << "quitting schedules the table";
    // Called directly to stand for the next start, without building a second game.
    PushManager::Instance().Initialization();
    EXPECT_TRUE(g.Scheduled().empty());
}

// The permission answer is the same as in the test above, so the player's switch is the one thing
// that differs. Both ways out, losing focus and quitting, have to respect it.
TEST(LocalNotifications, WithNotificationsOffLeavingSchedulesNothing)
{
    NotificationsGame g(false);
    g.Focus(false);
    EXPECT_TRUE(g.Scheduled().empty());
    g.game.Runtime().SendQuit();
    EXPECT_TRUE(g.Scheduled().empty());
}

// A notification is skipped when its time is out of range or a text is missing; the others still go out.
TEST(LocalNotifications, ANotificationWithABadTimeOrAMissingTextIsSkipped)
{
    NotificationsGame g(true);
    PushManager& push = PushManager::Instance();
    constexpr int kMissing = 299999;  // no text of the server table
    // Makes sure the index really yields an empty text; otherwise the rows without a title or body
    // would test nothing.
    ASSERT_TRUE(g.Text(kMissing).empty());
    struct Case {
        char const* what;
        std::function<void(int id)> add;
        bool scheduled;
    };
    // The rows mark the limits: hours 0 to 23, minutes 0 to 59, and a delay of at least one
    // second. Each call goes straight to the push manager, with the focus kept, so the table's own
    // reminders do not mix in.
    std::vector<Case> const cases {
        { "daily", [&](int id) { push.AddDailyPush(205000, 206000, id, 12, 30); }, true },
        { "daily at 00:00", [&](int id) { push.AddDailyPush(205000, 206000, id, 0, 0); }, true },
        { "daily at 23:59", [&](int id) { push.AddDailyPush(205000, 206000, id, 23, 59); }, true },
        { "daily at 24:00", [&](int id) { push.AddDailyPush(205000, 206000, id, 24, 0); }, false },
        { "daily at 12:60", [&](int id) { push.AddDailyPush(205000, 206000, id, 12, 60); }, false },
        { "daily at -1:00", [&](int id) { push.AddDailyPush(205000, 206000, id, -1, 0); }, false },
        { "daily at 12:-1", [&](int id) { push.AddDailyPush(205000, 206000, id, 12, -1); }, false },
        { "daily without a title", [&](int id) { push.AddDailyPush(kMissing, 206000, id, 12, 30); }, false },
        { "weekly", [&](int id) { push.AddWeeklyPush(205001, 206001, id, 1, 20, 0); }, true },
        { "weekly at 20:75", [&](int id) { push.AddWeeklyPush(205001, 206001, id, 1, 20, 75); }, false },
        { "weekly without a body", [&](int id) { push.AddWeeklyPush(205001, kMissing, id, 1, 20, 0); }, false },
        { "once", [&](int id) { push.AddPush(205007, 206008, id, 1); }, true },
        { "once at 0 s", [&](int id) { push.AddPush(205007, 206008, id, 0); }, false },
        { "once at -60 s", [&](int id) { push.AddPush(205007, 206008, id, -60); }, false },
        { "once without a body", [&](int id) { push.AddPush(205007, kMissing, id, 60); }, false },
    };
    std::vector<int> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The row's index serves as the id, which keeps the ids distinct so that no row replaces
        // another.
        cases[i].add(static_cast<int>(i));
        if (cases[i].scheduled)
            expected.push_back(static_cast<int>(i));
    }
    std::vector<int> ids;
    for (ScheduledNotification const& notification : g.Scheduled())
        ids.push_back(notification.id);
    // Comparing whole lists catches both a wrongly skipped and a wrongly accepted row; the ids
    // left should be 0, 1, 2, 8 and 11.
    EXPECT_EQ(ids, expected);
}

// Each answer gets a new game, since the request is made once the start-up delay has run out and
// its outcome depends on the answer set beforehand.
TEST(LocalNotifications, ThePermissionIsAskedHalfASecondAfterStartUpAndHoldsOnlyOnceGranted)
{
    struct Case {
        kPERMISSION_ANSWER answer;
        kPERMISSION_STATUS after;
    };
    for (Case const c : { Case { kPERMISSION_ANSWER::Grant, kPERMISSION_STATUS::Allowed }, Case { kPERMISSION_ANSWER::Deny, kPERMISSION_STATUS::Denied },
             Case { kPERMISSION_ANSWER::Hold, kPERMISSION_STATUS::RequestPending } }) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        NotificationsGame g(true, c.answer);
        MobileNotificationManager& notifications = MobileNotificationManager::Instance();
        // With the two steps of the fixture this makes 26 frames, and the eight below make 34. At
        // 60 frames a second that is about 0.43 s and 0.57 s, on either side of the half second.
        g.game.Step(24);
        EXPECT_EQ(notifications.PermissionStatus(), kPERMISSION_STATUS::NotRequested) << "not asked before half a second";
        EXPECT_FALSE(notifications.IsEnabledNotification());
        g.game.Step(8);
        EXPECT_EQ(notifications.PermissionStatus(), c.after);
        // Denied and pending count alike as not enabled.
        EXPECT_EQ(notifications.IsEnabledNotification(), c.after == kPERMISSION_STATUS::Allowed);
        if (c.answer == kPERMISSION_ANSWER::Hold) {
            // Waiting longer must not turn an open request into a grant.
            g.game.Step(60);
            EXPECT_FALSE(notifications.IsEnabledNotification()) << "still waiting for the player";
            // Gives the held reply by hand; the step after it lets the game take notice.
            g.Center().Answer(true);
            g.game.Step();
            EXPECT_TRUE(notifications.IsEnabledNotification());
        }
    }
}

// The schedule file is the scheduler's own: whatever a crash or another program left there, the game
// reads it as empty and writes a good one over it.
TEST(LocalNotifications, AnUnreadableScheduleFileIsReplacedNotFatal)
{
    // The contents go wrong at successive depths: nothing at all, no JSON, a root that is no
    // object, a list that is no list, an id of the wrong type, and an entry lacking most of its
    // fields.
    for (char const* content : { "", "not json", "[1, 2]", R"({"notifications": {"id": 1}})", R"({"notifications": [{"id": "x"}]})",
             R"({"notifications": [{"id": 1, "title": "t"}]})" }) {
        SCOPED_TRACE(content);
        testing_support::TestRuntime rt;
        // Built directly on a file in the test's data folder, so no game or manager takes part.
        NotificationCenter center(rt.DataFolder() / NotificationCenter::kSCHEDULE_FILE);
        ASSERT_TRUE(engine::FileStore::WriteAll(center.File(), content));
        EXPECT_TRUE(center.Scheduled().empty());
        // The fields are id, title, text, channel, fire time in milliseconds and repeat interval
        // in seconds.
        center.Schedule({ 3, "title", "text", "default", 1000, 0 });
        std::vector<ScheduledNotification> const scheduled = center.Scheduled();
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0], (ScheduledNotification { 3, "title", "text", "default", 1000, 0 }));
        // Parsing with exceptions turned off gives a value that is not an object when the text is
        // bad, so a broken file shows up as a failed check and not as a throw.
        EXPECT_TRUE(engine::Json::parse(*engine::FileStore::ReadAll(center.File()), nullptr, false).is_object());
    }
    testing_support::TestRuntime rt;
    // The folder is absent as well as the file; reading and cancelling must both cope with that.
    NotificationCenter center(rt.DataFolder() / "missing" / NotificationCenter::kSCHEDULE_FILE);
    EXPECT_TRUE(center.Scheduled().empty()) << "no file is an empty schedule";
    center.CancelAll();
}

// What the last run left scheduled, readable or not, is gone once the game has started.
TEST(LocalNotifications, StartUpTakesBackWhatTheLastRunLeft)
{
    // One leftover is a well-formed entry that has to be cancelled, the other cannot be parsed and
    // has to be overwritten.
    for (char const* left : { R"({"notifications": [{"id": 8, "title": "t", "text": "b", "channel": "default", "fireTime": 5, "repeatSeconds": 0}]})",
             "{ broken" }) {
        SCOPED_TRACE(left);
        GameHarness game;
        // Written once the harness exists but before its first step, so that start-up finds it
        // there.
        ASSERT_TRUE(engine::FileStore::WriteAll(engine::FileStore::DataFile(NotificationCenter::kSCHEDULE_FILE), left));
        game.Step(2);
        auto const text = engine::FileStore::ReadAll(engine::FileStore::DataFile(NotificationCenter::kSCHEDULE_FILE));
        // The file is expected to remain, holding an empty list; this also guards the dereference
        // that follows.
        ASSERT_TRUE(text);
        engine::Json const json = engine::Json::parse(*text, nullptr, false);
        ASSERT_TRUE(json.is_object()) << *text;
        EXPECT_TRUE(json["notifications"].empty());
    }
}

}
