// One asynchronous save of a save in which every chapter has been played: the part the caller's frame pays
// (the JSON snapshot and the hand-over to the save queue) and the whole save until the disk holds it (backup
// copy, encryption and two flushed atomic writes on the thread pool); and the encryption step alone (AES and
// Base64 of the save's JSON) against `openssl speed` encrypting the same number of bytes in the same run;
// and a small record with the cached key against one whose key must be derived first.
#include "game/manager/DataManager.h"

#include "framework/encrypt/EncryptManager.h"

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Eleven chapters of 80 episodes each, all entered and cleared along one long route, with the chats,
// album items, achievements and found objects such a player has.
UserData FullProgress()
{
    UserData data = DataManager::InitUserData();
    data.CHAPTER_DATA.clear();
    data.STORY_DATA.EPISODE_DATA.clear();
    data.STORY_DATA.CURRENT_ROUTE.clear();
    std::int64_t time = 1725580800000;
    int previous = 0;
    for (int chapter = 1; chapter <= 11; ++chapter) {
        UserChapterData record(chapter, true);
        record.IS_CLEAR = true;
        record.CHAPTER_REWARD = { chapter * 10 + 1, chapter * 10 + 2, chapter * 10 + 3 };
        data.CHAPTER_DATA.push_back(record);
        for (int episode = 0; episode < 80; ++episode) {
            int const index = chapter * 10000 + (episode / 10) * 100 + episode % 10;
            UserStoryEpisodeData record2 { index, previous, { index + 1 }, time, time + 60000 };
            if (episode % 10 == 0)
                record2.NEXT_INDEX.push_back(index + 100);
            data.STORY_DATA.EPISODE_DATA.push_back(record2);
            data.STORY_DATA.CURRENT_ROUTE.push_back(index);
            previous = index;
            time += 120000;
            if (episode % 8 == 0)
                for (int character = 2; character <= 6; ++character) {
                    UserChatData chat { character, index, {} };
                    for (int line = 0; line < 30; ++line)
                        chat.CHAT_LIST.push_back(character * 100000 + episode * 100 + line);
                    data.CHAT_DATA.push_back(chat);
                }
        }
    }
    data.STORY_DATA.CURRENT_EPISODE = data.STORY_DATA.EPISODE_DATA.back();
    for (int item = 0; item < 120; ++item)
        data.ITEM_DATA.push_back({ 1000 + item, 1, false, 0 });
    data.ITEM_DATA.push_back({ 50, 37, false, 412 });
    for (int achievement = 0; achievement < 60; ++achievement)
        data.ACHIEVE_DATA.emplace_back("ACHIEVE_" + std::to_string(achievement), time + achievement);
    for (int spot = 0; spot < 300; ++spot)
        data.OBJECT_DATA.push_back(5000 + spot);
    data.CHECK_ROUTE_FIX = { DataManager::kROUTE_FIX_240906 };
    return data;
}

class SaveFixture {
public:
    SaveFixture()
        : m_Folder(std::filesystem::temp_directory_path() / ("cinestory-savebench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        engine::Application::SetDataPath(m_Folder);
        engine::RuntimeOptions options;
        options.resourceRoot = CINESTORY_RESOURCE_DIR;
        m_Runtime = std::make_unique<engine::Runtime>(options);
        DataManager& manager = DataManager::Instance();
        manager.LoadUserData({});
        manager.SetUserSave(FullProgress());
        manager.WaitForSaves(std::chrono::seconds(10));
    }
    ~SaveFixture()
    {
        m_Runtime.reset();
        std::filesystem::remove_all(m_Folder);
    }

private:
    std::filesystem::path m_Folder;
    std::unique_ptr<engine::Runtime> m_Runtime;
};

void SaveOnce(benchmark::State& state, bool untilWritten)
{
    SaveFixture fixture;
    DataManager& manager = DataManager::Instance();
    std::int64_t changes = 0;
    for (auto _ : state) {
        ++manager.GetUserData()->ITEM_DATA.back().QTY;
        auto const start = Clock::now();
        manager.SaveUserDataAsync();
        if (untilWritten)
            manager.WaitForSaves(std::chrono::seconds(10));
        auto const end = Clock::now();
        if (!untilWritten)
            manager.WaitForSaves(std::chrono::seconds(10));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++changes;
    }
    state.counters["json_bytes"] = static_cast<double>(UserSaveFile::ToJsonText(*manager.GetUserData()).size());
    state.SetItemsProcessed(changes);
}

double ThreadSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Bytes per second of `openssl speed -evp aes-256-cbc` for blocks of this size, or 0 without the tool.
double OpensslAesRate(std::size_t bytes)
{
    std::string const command = "openssl speed -seconds 1 -bytes " + std::to_string(bytes) + " -evp aes-256-cbc 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double rate = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        double thousands = 0;
        // The result line: "AES-256-CBC  772014.08k".
        if (std::sscanf(line, "AES-256-CBC %lfk", &thousands) == 1 || std::sscanf(line, "aes-256-cbc %lfk", &thousands) == 1)
            rate = thousands * 1000;
    }
    ::pclose(pipe);
    return rate;
}

// The whole encryption step of one save (AES-256-CBC and Base64), as the save queue runs it.
void BM_SaveEncryption(benchmark::State& state)
{
    SaveFixture fixture;
    std::string const json = UserSaveFile::ToJsonText(*DataManager::Instance().GetUserData());
    auto& encrypt = Varnock::EncryptManager::Instance();
    std::string const& password = DataManager::Instance().GetPassword();
    benchmark::DoNotOptimize(encrypt.EncryptAES(json, password));
    // Timed in this thread's processor time, as `openssl speed` counts its user time: a loaded machine
    // slows both alike.
    double const start = ThreadSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypt.EncryptAES(json, password));
    double const seconds = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
    state.counters["json_bytes"] = static_cast<double>(json.size());
    // openssl encrypting the same number of bytes, and how many times its time this step takes (goal: 2).
    if (double const rate = OpensslAesRate(json.size()); rate > 0) {
        double const reference = static_cast<double>(json.size()) / rate;
        state.counters["openssl_us"] = reference * 1e6;
        state.counters["x_openssl"] = seconds / reference;
    } else {
        state.SetLabel("openssl is not installed: no reference");
    }
}

// A small record under the save's pass phrase, whose key and IV are cached after the first use, against
// the same record under a pass phrase not seen before, which first derives its key (1000 rounds of
// PBKDF2-HMAC-SHA1): the gap is what the key cache saves on every save after the first.
void BM_SmallEncryption(benchmark::State& state)
{
    SaveFixture fixture;
    auto& encrypt = Varnock::EncryptManager::Instance();
    std::string const text(256, 'x');
    std::string const& password = DataManager::Instance().GetPassword();
    bool const derive = state.range(0) != 0;
    std::int64_t unseen = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypt.EncryptAES(text, derive ? "unseen pass phrase " + std::to_string(unseen++) : password));
}

void BM_SaveMainThread(benchmark::State& state) { SaveOnce(state, false); }
void BM_SaveUntilOnDisk(benchmark::State& state) { SaveOnce(state, true); }

}

BENCHMARK(BM_SaveEncryption)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallEncryption)->ArgName("derive")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUntilOnDisk)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
