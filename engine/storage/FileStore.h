#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Whole-file access for the game's own data (save files, preferences, downloaded images). Every write goes
// to a temporary file beside the target, is flushed to disk and then renamed over it, so a crash or a
// full disk leaves either the old file or the new one, never half of one.
class FileStore {
public:
    // The app's data folder (see Application::DataPath) joined with a relative name.
    static std::filesystem::path DataFile(std::string_view name);

    static bool Exists(std::filesystem::path const& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateFolder(std::filesystem::path const& path);
    // Removes a file; a file that is not there counts as removed.
    static bool Delete(std::filesystem::path const& path);
    // Copies source over destination atomically; false (logged) when source cannot be read.
    static bool Copy(std::filesystem::path const& source, std::filesystem::path const& destination);

    // The whole file, or nothing when it is missing or unreadable (an unreadable file is logged).
    static std::optional<std::string> ReadAll(std::filesystem::path const& path);

    // Replaces the file with data; false (logged) when any step fails, in which case the previous file is
    // left as it was.
    static bool WriteAll(std::filesystem::path const& path, std::string_view data);

    // Writes on the thread pool and calls done(succeeded) on the main thread. Writes to the same path run
    // in the order they were asked for.
    static void WriteAllAsync(std::filesystem::path path, std::string data, std::function<void(bool)> done = {});

    // Removes the temporary files that writes of path left behind when their process was killed midway
    // ("name.tmp<pid>-<n>" beside it, of a process that no longer runs, or of this one, which has not
    // written path yet when it calls this).
    static void RemoveStaleTemporaryFiles(std::filesystem::path const& path);

    // Test hook: called between writing the temporary file and renaming it. Answering false makes the
    // write stop there as if the process had died, leaving the temporary file behind.
    using InterruptHook = std::function<bool(std::filesystem::path const& target)>;
    static void SetInterruptHookForTests(InterruptHook hook);
};

}
