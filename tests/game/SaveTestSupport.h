#pragma once

#include "tests/support/TestRuntime.h"

#include "game/constants/DeveloperMode.h"
#include "game/data/user/UserSaveFile.h"
#include "game/manager/DataManager.h"

#include "framework/encrypt/EncryptManager.h"

#include "engine/storage/FileStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace save_testing {

using namespace std::chrono_literals;

inline std::string const& Password() { return DeveloperMode::Instance()->Password(); }

inline std::filesystem::path MainPath() { return DataManager::GetCloudDataPath(DataManager::kUSER_SAVEFILE_NAME); }
inline std::filesystem::path BackupPath() { return DataManager::GetCloudDataPath(DataManager::kUSER_SAVEFILE_NAME_BACKUP); }
inline std::filesystem::path DebugPath() { return DataManager::GetCloudDataPath(DataManager::kUSER_SAVEFILE_NAME_DEBUG); }
inline std::filesystem::path Aside(std::filesystem::path path)
{
    path += UserSaveFile::kUNREADABLE_SUFFIX;
    return path;
}

// The cipher text of a save as the game writes it.
inline std::string Encrypt(UserData const& data, std::string const& password = Password())
{
    return Varnock::EncryptManager::Instance().EncryptAES(UserSaveFile::ToJsonText(data), password).value();
}

inline void WriteSave(std::filesystem::path const& path, UserData const& data)
{
    ASSERT_TRUE(engine::FileStore::WriteAll(path, Encrypt(data)));
}

// The save held by a file, or nothing when it does not read back.
inline std::optional<UserData> ReadSave(std::filesystem::path const& path)
{
    return UserSaveFile::Read(path, Varnock::EncryptManager::Instance(), Password()).data;
}

// A save told apart from others by its vote count.
inline UserData SaveWithVotes(int votes)
{
    UserData data = DataManager::InitUserData();
    data.ITEM_DATA.push_back({ 50, votes, true, 0 });
    return data;
}

inline int VotesOf(UserData const& data)
{
    for (auto const& item : data.ITEM_DATA)
        if (item.ITEM_CODE == 50)
            return item.QTY;
    return -1;
}

inline int VotesIn(std::filesystem::path const& path)
{
    auto data = ReadSave(path);
    return data ? VotesOf(*data) : -1;
}

// What a load ended with.
struct LoadOutcome {
    bool completed { false };
    bool asked { false };
    std::optional<UserData> data;
};

// Loads the save of the data folder; when neither file can be read, the player answers "start over".
inline LoadOutcome Load(DataManager& manager)
{
    LoadOutcome outcome;
    manager.SetAskUnreadableSave([&outcome](std::function<void()>, std::function<void()> startOver) {
        outcome.asked = true;
        startOver();
    });
    manager.LoadUserData([&outcome] { outcome.completed = true; });
    manager.SetAskUnreadableSave({});
    if (manager.GetUserData())
        outcome.data = *manager.GetUserData();
    return outcome;
}

// Bytes a file holds, or nothing.
inline std::optional<std::string> Bytes(std::filesystem::path const& path) { return engine::FileStore::ReadAll(path); }

}
