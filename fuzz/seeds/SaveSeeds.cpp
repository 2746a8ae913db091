// Writes the saves of the fuzz seed corpus into the folder given: a new player's save and one well into
// the story, each as the plain JSON inside a save file and as the save file itself.
#include "FuzzSupport.h"

#include "game/data/user/UserSaveFile.h"
#include "game/manager/DataManager.h"

#include "framework/encrypt/EncryptManager.h"

#include <cstdio>

namespace {

// Builds on the new player's save, so front() below relies on InitUserData giving at least one
// episode and one chapter.
UserData PlayedSave()
{
    UserData data = DataManager::InitUserData();
    auto& story = data.STORY_DATA;
    story.EPISODE_DATA.front().NEXT_INDEX = { 10001 };
    story.EPISODE_DATA.front().CLEAR_DT = 1767225600000;
    // Three episodes linked by index: 10001 names 10000 before it and 10002 after it, and the last
    // points on to 10004, which is not in the save. Adding the index makes the enter times rise by
    // 1 each.
    for (int index : { 10001, 10002, 10003 }) {
        UserStoryEpisodeData episode;
        episode.INDEX = index;
        episode.PRE_INDEX = index - 1;
        episode.NEXT_INDEX = { index + 1 };
        episode.ENTER_DT = 1767225600000 + index;
        story.EPISODE_DATA.push_back(episode);
        story.CURRENT_ROUTE.push_back(index);
    }
    // Set after the loop, so the current episode is the last one entered, 10003.
    story.CURRENT_EPISODE = story.EPISODE_DATA.back();
    data.CHAPTER_DATA.front().IS_CLEAR = true;
    data.CHAPTER_DATA.front().CHAPTER_REWARD = { 1, 2 };
    data.CHAPTER_DATA.emplace_back(2, true);
    data.ITEM_DATA.push_back({ 50, 12, true, 3 });
    data.ITEM_DATA.push_back({ 2100, 1, false, 0 });
    data.ACHIEVE_DATA.emplace_back("ACH_01", 1767225700000);
    data.CHAT_DATA.push_back({ 2, 10002, { 1, 2, 3 } });
    data.OBJECT_DATA = { 600, 601 };
    data.CHECK_ROUTE_FIX = { 1 };
    data.IS_PROMOTION_EMAIL_REGISTERED = true;
    return data;
}

}

// Returns 2 for a wrong call, 1 when a save cannot be encrypted, and 0 once both are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_save_seeds FOLDER\n");
        return 2;
    }
    fuzzing::QuietLog();
    fuzzing::FuzzRuntime();
    std::filesystem::path const folder = argv[1];
    auto& encrypt = Varnock::EncryptManager::Instance();
    for (auto const& [name, data] : { std::pair { "new", DataManager::InitUserData() }, std::pair { "played", PlayedSave() } }) {
        std::string const json = UserSaveFile::ToJsonText(data);
        // Uses the password SaveFuzz decodes with; under another one the seeds would not open
        // there.
        auto const cipher = encrypt.EncryptAES(json, fuzzing::kSAVE_PASSWORD);
        // Checked before either file is written, so a failure leaves no JSON without its encrypted
        // partner from this run.
        if (!cipher) {
            std::fprintf(stderr, "fuzz_save_seeds: cannot encrypt the %s save\n", name);
            return 1;
        }
        fuzzing::WriteFile(folder / (std::string(name) + ".json"), json);
        fuzzing::WriteFile(folder / (std::string(name) + ".sav"), *cipher);
    }
    return 0;
}
