/*
 * Checks file storage and the preference store on real files in the data folder of a TestRuntime.
 * A write goes to a temporary file that is then renamed over the target, and an interrupt hook
 * returning false stops it between the two, as a killed process would; the hook stays set until
 * nullptr clears it. Results of asynchronous writes arrive when the pool has finished and the main
 * thread steps a frame, in that order. The preference tests open further stores on the same file
 * to see what really reached the disk.
 */
#include "tests/support/TestRuntime.h"

#include "engine/storage/FileStore.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/task/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using engine::FileStore;
using engine::PreferenceStore;
using testing_support::TestRuntime;

// Counts the direct entries of a folder, subfolders included, without descending into them. The
// iterator throws if the folder does not exist.
std::size_t FilesIn(std::filesystem::path const& folder)
{
    std::size_t count = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(FileStore, WritesReadsCopiesAndDeletesInsideTheDataFolder)
{
    TestRuntime t;
    auto const file = FileStore::DataFile("saves/slot.dat");
    EXPECT_EQ(file, t.DataFolder() / "saves" / "slot.dat");
    EXPECT_FALSE(FileStore::Exists(file));
    EXPECT_FALSE(FileStore::ReadAll(file).has_value());

    // The length is 5 + 1 + 6 = 12 and must be given, since a string built from the bare literal
    // would end at the zero byte. The test never creates "saves", so the write has to work without
    // it.
    ASSERT_TRUE(FileStore::WriteAll(file, std::string("first\0second", 12)));
    EXPECT_EQ(FileStore::ReadAll(file), std::string("first\0second", 12)) << "binary data survives";
    // Seven bytes over twelve: a write that did not drop the old content would leave its tail
    // behind.
    ASSERT_TRUE(FileStore::WriteAll(file, "shorter"));
    EXPECT_EQ(FileStore::ReadAll(file), "shorter");

    auto const backup = FileStore::DataFile("saves/slot.bak");
    ASSERT_TRUE(FileStore::Copy(file, backup));
    EXPECT_EQ(FileStore::ReadAll(backup), "shorter");
    EXPECT_FALSE(FileStore::Copy(FileStore::DataFile("missing"), backup));
    EXPECT_EQ(FileStore::ReadAll(backup), "shorter") << "a failed copy leaves the destination";

    EXPECT_TRUE(FileStore::Delete(file));
    EXPECT_FALSE(FileStore::Exists(file));
    EXPECT_TRUE(FileStore::Delete(file)) << "deleting what is not there is not a failure";
    // The one entry is slot.bak, as slot.dat was deleted above.
    EXPECT_EQ(FilesIn(t.DataFolder() / "saves"), 1u) << "no temporary files are left behind";
}

TEST(FileStore, AnInterruptedWriteLeavesThePreviousFileIntact)
{
    TestRuntime t;
    auto const file = FileStore::DataFile("save.dat");
    ASSERT_TRUE(FileStore::WriteAll(file, "the good save"));

    // The process "dies" after the new bytes are on disk but before they replace the old file.
    FileStore::SetInterruptHookForTests([](std::filesystem::path const&) { return false; });
    EXPECT_FALSE(FileStore::WriteAll(file, "a newer save that never lands"));
    // Cleared before the next write, which would otherwise be stopped in the same way.
    FileStore::SetInterruptHookForTests(nullptr);

    EXPECT_EQ(FileStore::ReadAll(file), "the good save");
    EXPECT_TRUE(FileStore::WriteAll(file, "the next save")) << "a leftover temporary file does not block later writes";
    EXPECT_EQ(FileStore::ReadAll(file), "the next save");
}

TEST(FileStore, AFailedWriteIsReportedAndLeavesNoTemporaryFile)
{
    TestRuntime t;
    // A folder in the way of the target: the rename fails whoever runs the test.
    auto const target = t.DataFolder() / "occupied";
    // Creates "occupied" and "inside" together. The target is then a folder that is not empty,
    // which a file cannot be renamed over.
    ASSERT_TRUE(FileStore::CreateFolder(target / "inside"));
    EXPECT_FALSE(FileStore::WriteAll(target, "data"));
    EXPECT_FALSE(t.Problems().empty()) << "the failure is logged";
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    // The one entry is the folder "occupied" itself.
    EXPECT_EQ(FilesIn(t.DataFolder()), 1u) << "the temporary file is removed";
}

TEST(FileStore, AsynchronousWritesLandInOrderAndContinueOnTheMainThread)
{
    TestRuntime t;
    auto const file = FileStore::DataFile("async.dat");
    auto const mainThread = std::this_thread::get_id();
    std::vector<int> finished;
    for (int i = 0; i < 20; ++i) {
        // The index is captured by value because it changes with the loop. The rest goes by
        // reference, and finished needs no lock because the continuations run on the main thread,
        // where the test reads it.
        FileStore::WriteAllAsync(file, "version " + std::to_string(i), [&, i](bool ok) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            finished.push_back(i);
        });
    }
    EXPECT_TRUE(finished.empty()) << "the continuation never runs inside the request";
    // WaitIdle finishes the queued writes and Step delivers their continuations. The frame cap
    // turns a lost continuation into a failed count and not an endless loop.
    for (int frame = 0; frame < 600 && finished.size() < 20; ++frame) {
        t.Runtime().Pool().WaitIdle();
        t.Step();
    }
    ASSERT_EQ(finished.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(finished[static_cast<std::size_t>(i)], i);
    // Twenty requests number 0 to 19, so the last one asked for must also be the last one on disk.
    EXPECT_EQ(FileStore::ReadAll(file), "version 19");
}

TEST(FileStore, AsynchronousWriteReportsAFailure)
{
    TestRuntime t;
    FileStore::SetInterruptHookForTests([](std::filesystem::path const&) { return false; });
    // Optional, so that a continuation that never ran can be told from one that reported false.
    std::optional<bool> result;
    FileStore::WriteAllAsync(FileStore::DataFile("x.dat"), "data", [&](bool ok) { result = ok; });
    // The write runs on the pool, so the hook may be cleared only after the pool is idle; cleared
    // earlier, the write could still succeed.
    t.Runtime().Pool().WaitIdle();
    FileStore::SetInterruptHookForTests(nullptr);
    t.Step();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST(PreferenceStore, KeepsTypedValuesBetweenRuns)
{
    TestRuntime t;
    {
        PreferenceStore& store = PreferenceStore::Current();
        EXPECT_FALSE(store.HasKey("SettingData"));
        EXPECT_EQ(store.GetString("SettingData", "fallback"), "fallback");
        EXPECT_EQ(store.GetInt("count", 7), 7);
        store.SetString("SettingData", "{\"MAIN_VOLUMN\":1}");
        store.SetInt("count", -42);
        store.SetFloat("volume", 0.25f);
        EXPECT_TRUE(store.HasKey("count"));
    }
    // Reads the file on its own while the first store is still alive. No save call came before it,
    // so the setters alone must have brought the values to disk.
    PreferenceStore reopened(t.DataFolder() / "preferences.json");
    EXPECT_EQ(reopened.GetString("SettingData"), "{\"MAIN_VOLUMN\":1}");
    EXPECT_EQ(reopened.GetInt("count"), -42);
    EXPECT_FLOAT_EQ(reopened.GetFloat("volume"), 0.25f);
    // A value of another kind reads as absent.
    EXPECT_EQ(reopened.GetInt("SettingData", 3), 3);
    EXPECT_EQ(reopened.GetString("count", "none"), "none");

    reopened.DeleteKey("count");
    // A third store shows that the deletion reached the file and not just the memory of reopened.
    EXPECT_FALSE(PreferenceStore(t.DataFolder() / "preferences.json").HasKey("count"));
}

TEST(PreferenceStore, ADamagedFileReadsAsEmptyWithOneLogLine)
{
    TestRuntime t;
    auto const file = t.DataFolder() / "preferences.json";
    // Three kinds of damage: JSON that breaks off, valid JSON whose top level is a list and not an
    // object, and bytes that are not JSON at all.
    for (std::string const damaged : { "{\"SettingData\": \"trunc", "[1, 2]", "\x01\x02garbage" }) {
        ASSERT_TRUE(FileStore::WriteAll(file, damaged));
        // Problems pile up over the loop, so the check compares against the count just before this
        // store opens.
        auto const before = t.Problems().size();
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("SettingData"));
        EXPECT_EQ(t.Problems().size(), before + 1) << damaged;
        store.SetInt("fresh", 1);
        EXPECT_EQ(PreferenceStore(file).GetInt("fresh"), 1) << "the store works again after a damaged file";
    }
}

TEST(PreferenceStore, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart)
{
    TestRuntime t;
    auto const folder = t.DataFolder();
    auto const file = folder / "preferences.json";
    ASSERT_TRUE(FileStore::WriteAll(file, R"({"kept": 1})"));
    // A write stopped between its temporary file and the rename, as a kill -9 would stop it.
    FileStore::SetInterruptHookForTests([](std::filesystem::path const&) { return false; });
    // The temporary store first loads "kept" and then has its own write stopped, which leaves the
    // file as it was and a temporary next to it.
    PreferenceStore(file).SetInt("lost", 2);
    FileStore::SetInterruptHookForTests(nullptr);
    auto const leftovers = [&] {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find(".tmp") != std::string::npos)
                names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, and the checks compare whole lists.
        std::ranges::sort(names);
        return names;
    };
    ASSERT_EQ(leftovers().size(), 1u);

    // One of a process that is gone, one of a process that still runs (pid 1 always does), and files that
    // are no temporary of this store.
    for (char const* name : { "preferences.json.tmp999999999-0", "preferences.json.tmp1-4", "preferences.json.tmpnotes", "other.json.tmp999999999-0" })
        std::ofstream(folder / name) << "{";
    PreferenceStore const reopened(file);
    EXPECT_EQ(reopened.GetInt("kept"), 1);
    EXPECT_FALSE(reopened.HasKey("lost"));
    // Only temporaries of this file with a process number and a counter may go, and only if that
    // process no longer needs them. The dead process's file is gone and so is the one this test
    // left above, though its process still runs; process 1, the name without numbers and the other
    // store's file are spared.
    EXPECT_EQ(leftovers(), (std::vector<std::string> { "other.json.tmp999999999-0", "preferences.json.tmp1-4", "preferences.json.tmpnotes" }));
}

TEST(PreferenceStore, FloatsBeyondFloatsRangeReadAsAbsent)
{
    TestRuntime t;
    auto const file = t.DataFolder() / "preferences.json";
    // A float reaches about 3.4e38. So 1e300 and -1e39 fit a double but not a float, while 3.0e38
    // still fits.
    ASSERT_TRUE(FileStore::WriteAll(file, R"({"huge": 1e300, "low": -1e39, "fine": 3.0e38})"));
    PreferenceStore const store(file);
    // The fallback has to come back, not an infinity made by narrowing the number.
    EXPECT_EQ(store.GetFloat("huge", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("low", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("fine", 0.5f), 3.0e38f);
}

}
