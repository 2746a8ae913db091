/*
 * Brings the player's progress from the save files into memory and sends it back to the disk
 * through one writer shared by the whole run. Start-up reads the settings, installs the table
 * progress and then loads the save; the quit save and the route repair follow only once a record
 * exists, which can be as late as the player's answer to a question. A save goes out only while
 * there is a record and m_SaveAllowed is set. Asynchronous saves report back through OnSaveResult,
 * while the quit save reads the writer's counters itself.
 */
#include "game/manager/DataManager.h"

#include "framework/popup/PopupManager.h"
#include "framework/toast/UIToastCanvas.h"

#include "game/constants/Constants.h"
#include "game/constants/DeveloperMode.h"
#include "game/data/RecordLookup.h"
#include "game/data/SaveLoader.h"
#include "game/data/user/UserSaveWriter.h"

#include "framework/encrypt/EncryptManager.h"
#include "framework/extension/TimeExtension.h"
#include "framework/manager/GameManager.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/FileStore.h"
#include "engine/storage/JsonRecord.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"

#include <algorithm>
#include <array>

namespace {

// The save queue is shared by every save of the run, whichever DataManager object asks.
struct SaveFileLockLocal {
    // Stays empty until FileLock has everything it needs, so a call that comes too early can be
    // repeated later.
    std::shared_ptr<UserSaveWriter> writer;
};

// False without developer settings. It is asked again for each save, so a changed flag takes
// effect with the next one.
bool IsWriteUserDataOn()
{
    DeveloperMode const* settings = DeveloperMode::Instance();
    return settings && settings->IsDevelopMode(DeveloperModeFlags::WriteUserData);
}

using RecordLookup::Contains;
using RecordLookup::NowUtcMilliseconds;

}

SettingData& DataManager::GetSettingData()
{
    if (!m_SettingData)
        m_SettingData = Varnock::PreferenceManager::Instance().Load<SettingData>();
    return *m_SettingData;
}

void DataManager::SetSettingData(SettingData const& data)
{
    // Assigning into a filled optional keeps the record at its address, so references handed out
    // by GetSettingData show the new values. They end when DisposeObject resets the optional.
    m_SettingData = data;
    Varnock::PreferenceManager::Instance().Save(*m_SettingData);
}

void DataManager::SetUserSave(UserData data)
{
    // This is a new object: pointers taken from GetUserData before the call are dangling
    // afterwards. m_SaveAllowed is not touched, so before a load has set it the record changes in
    // memory only.
    m_UserData = std::make_unique<UserData>(std::move(data));
    SaveUserDataAsync();
}

void DataManager::Initialization()
{
    m_SettingData = Varnock::PreferenceManager::Instance().Load<SettingData>();
    InstallTableProgress();
    // The callback may run long after this method has returned, from a popup answer, so it reaches
    // the manager through the Ref and does nothing if the manager is gone.
    LoadUserData([self = engine::Ref<DataManager>(this)] {
        DataManager* manager = self.Get();
        if (!manager)
            return;
        // Registered only here, when there is a record to write; RemoveUserData and DisposeObject
        // take it off again.
        Varnock::GameManager::OnApplicationQuitEvent().AddUnique(manager, &DataManager::SaveUserData);
        manager->Check_240906();
    });
}

std::filesystem::path DataManager::GetCloudDataPath(std::string_view fileName)
{
    return engine::Application::DataPath() / kCLOUD_PATH / fileName;
}

std::string const& DataManager::GetPassword()
{
    // An empty password is cached too, and later settings would not replace it. FileLock therefore
    // checks that the settings exist before it asks.
    if (!m_Password) {
        DeveloperMode const* settings = DeveloperMode::Instance();
        m_Password = settings ? settings->Password() : std::string();
    }
    return *m_Password;
}

// Gives the run's save writer, building it on the first call that finds both the developer
// settings and the salt. Null means that nothing can be encrypted yet, and each caller has its own
// way to go on without a writer.
UserSaveWriter* DataManager::FileLock()
{
    auto& local = engine::Runtime::Current().Locals().Get<SaveFileLockLocal>();
    if (local.writer)
        return local.writer.get();
    Varnock::EncryptManager& encrypt = Varnock::EncryptManager::Instance();
    if (!DeveloperMode::Instance() || !encrypt.HasSalt())
        return nullptr;
    UserSaveFile::Paths paths { GetCloudDataPath(kUSER_SAVEFILE_NAME), GetCloudDataPath(kUSER_SAVEFILE_NAME_BACKUP),
        GetCloudDataPath(kUSER_SAVEFILE_NAME_DEBUG) };
    engine::Runtime& runtime = engine::Runtime::Current();
    local.writer = std::make_shared<UserSaveWriter>(std::move(paths), encrypt, GetPassword(), runtime.Pool(), runtime.Dispatcher());
    return local.writer.get();
}

// The first episode goes into three places that have to agree: the record list, the
// CURRENT_EPISODE copy and the route. Entering the next episode with type Auto takes its PRE_INDEX
// from that copy and appends to that route.
UserData DataManager::InitUserData()
{
    UserData data;
    UserStoryEpisodeData first;
    first.INDEX = Constants::CHPATER1_FIRST_INDEX;
    first.ENTER_DT = NowUtcMilliseconds();
    data.STORY_DATA.EPISODE_DATA.push_back(first);
    data.STORY_DATA.CURRENT_EPISODE = first;
    data.STORY_DATA.CURRENT_ROUTE.push_back(Constants::CHPATER1_FIRST_INDEX);
    data.CHAPTER_DATA.emplace_back(1, true);
    return data;
}

// Ends in one of three ways: without a writer, a fresh record that is never saved; with a usable
// result, a record at once; with unreadable files, no record until the player answers. The action
// runs after the record is in place, and not at all if the player quits.
void DataManager::LoadUserData(std::function<void()> action)
{
    // Cancels a question left open by an earlier load: its startOver does nothing while this flag
    // is false.
    m_WaitingForAnswer = false;
    UserSaveWriter* writer = FileLock();
    if (!writer) {
        // Without the key the files can be neither read nor written; they are left exactly as they are.
        engine::Log::Error("The developer settings hold no save key: progress is neither loaded nor saved in this run");
        m_UserData = std::make_unique<UserData>(InitUserData());
        m_SaveAllowed = false;
        if (action)
            action();
        return;
    }
    // A restart loads again while saves of the previous state may still be on their way to the disk.
    if (!writer->WaitIdle(kQUIT_SAVE_WAIT))
        engine::Log::Warning("Earlier saves are still being written; the save is loaded as it is on the disk");

    SaveLoader::Result loaded = SaveLoader::Load(*writer, Varnock::EncryptManager::Instance(), GetPassword());
    // A result that is not Unreadable but carries no data leads to the first-run save.
    if (loaded.source != SaveLoader::kSOURCE::Unreadable) {
        m_UserData = std::make_unique<UserData>(loaded.data ? std::move(*loaded.data) : InitUserData());
        m_SaveAllowed = true;
        if (action)
            action();
        return;
    }

    // While the question is open there is no record, which makes both save methods return early.
    // The unreadable files are thus not overwritten before the player has decided.
    m_UserData.reset();
    m_WaitingForAnswer = true;
    engine::Ref<DataManager> self(this);
    // Clearing the flag before the game is closed keeps a late startOver from taking effect.
    auto quit = [self] {
        if (DataManager* manager = self.Get())
            manager->m_WaitingForAnswer = false;
        Varnock::UtilManager::Instance().KillApp();
    };
    auto startOver = [self, action = std::move(action)] {
        DataManager* manager = self.Get();
        // Makes the answer single-use: after a quit, a first startOver or a newer load that
        // succeeded, the flag is false and the call is ignored.
        if (!manager || !manager->m_WaitingForAnswer)
            return;
        manager->m_WaitingForAnswer = false;
        manager->m_UserData = std::make_unique<UserData>(InitUserData());
        manager->m_SaveAllowed = true;
        if (action)
            action();
    };
    // The conditional yields a temporary copy that the const reference keeps alive to the end of
    // the method, so replacing the handler during the call does not destroy the one being run.
    AskUnreadableSave const& ask = m_AskUnreadableSave ? m_AskUnreadableSave : AskUnreadableSave(&DataManager::AskByPopup);
    ask(std::move(quit), std::move(startOver));
}

void DataManager::AskByPopup(std::function<void()> quit, std::function<void()> startOver)
{
    // Left: close the game (the files stay as they are, set aside); right: start over. The buttons say so
    // rather than "Cancel" and "OK". The back key must not pick either answer.
    PopupManager& popups = PopupManager::Instance();
    // The button texts are shared state of the popup manager; they are read first so that the last
    // call can put them back for the next popup.
    int const confirmText = popups.GetBtnConfirmTextCode();
    int const cancelText = popups.GetBtnCancelTextCode();
    // Confirm comes before cancel here and in the callbacks of the next call, the reverse of this
    // method's own parameter order. Swapping only one of the pairs would put an answer under the
    // wrong button.
    popups.SetBtnText(kTEXT_UNREADABLE_SAVE_START_OVER, kTEXT_UNREADABLE_SAVE_QUIT);
    popups.ShowLocalYesNoPopup(kTEXT_UNREADABLE_SAVE_BODY, kTEXT_UNREADABLE_SAVE_TITLE, true, std::move(startOver), std::move(quit));
    popups.SetBtnText(confirmText, cancelText);
}

// Does nothing before the load, while the unreadable-save question is open, after the files were
// removed, or without a key.
void DataManager::SaveUserDataAsync()
{
    if (!m_UserData || !m_SaveAllowed)
        return;
    UserSaveWriter* writer = FileLock();
    if (!writer)
        return;
    // The writer belongs to the run and not to this object, so a result can arrive after the
    // manager is gone; the Ref covers that case.
    writer->Enqueue(*m_UserData, IsWriteUserDataOn(), [self = engine::Ref<DataManager>(this)](UserSaveWriter::kRESULT result) {
        if (DataManager* manager = self.Get())
            manager->OnSaveResult(static_cast<int>(result));
    });
}

// The int carries a UserSaveWriter::kRESULT, which the header cannot name because it only
// forward-declares that class.
void DataManager::OnSaveResult(int result)
{
    auto const kind = static_cast<UserSaveWriter::kRESULT>(result);
    if (kind == UserSaveWriter::kRESULT::Written) {
        m_IsSaveFailureReported = false;
        return;
    }
    // Other results say nothing about the disk, so they neither report a failure nor clear the
    // reported flag.
    if (kind != UserSaveWriter::kRESULT::Failed)
        return;
    UserSaveWriter const* writer = FileLock();
    engine::Log::Error("데이터 저장 에러: progress could not be written to ", writer ? writer->Paths().main.string() : std::string());
    // Every change saves again; the player hears about it once until a save gets through.
    if (m_IsSaveFailureReported)
        return;
    // With the results failed, failed, written, failed, the player is told at the first and at the
    // last one.
    m_IsSaveFailureReported = true;
    if (m_ReportSaveFailure)
        m_ReportSaveFailure();
    else
        ReportSaveFailureByPopup();
}

void DataManager::ReportSaveFailureByPopup()
{
    PopupManager& popups = PopupManager::Instance();
    // The shared popup may be asking something else; refilling it would drop that question.
    if (popups.IsActivePopup() || !popups.HasUIPopup()) {
        // Without a toast canvas the player sees nothing, and the error logged by OnSaveResult is
        // the only trace.
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(kTEXT_SAVE_FAILED_BODY, true);
        return;
    }
    popups.ShowLocalPopup(kTEXT_SAVE_FAILED_BODY, kTEXT_SAVE_FAILED_TITLE, false, {});
}

void DataManager::SaveUserData()
{
    if (!m_UserData || !m_SaveAllowed)
        return;
    UserSaveWriter* writer = FileLock();
    if (!writer)
        return;
    // The counter runs over the whole session, so only its growth matters. An older save still in
    // the queue that fails during the wait raises it as well and is reported here.
    auto const failedBefore = writer->GetCounts().failed;
    // No frame follows a quit, so the result is read here rather than in a main-thread callback.
    writer->Enqueue(*m_UserData, IsWriteUserDataOn());
    if (!writer->WaitIdle(kQUIT_SAVE_WAIT))
        engine::Log::Error("데이터 저장 에러: the save was still being written when the game quit");
    else if (writer->GetCounts().failed != failedBefore)
        engine::Log::Error("데이터 저장 에러: progress could not be written to ", writer->Paths().main.string());
}

bool DataManager::WaitForSaves(std::chrono::milliseconds timeout)
{
    UserSaveWriter* writer = FileLock();
    // Without a writer no save was ever queued, so there is nothing to wait for.
    return !writer || writer->WaitIdle(timeout);
}

bool DataManager::RemoveUserData()
{
    // Switched off first so that no new save can be queued behind the removal; only LoadUserData
    // switches it on again.
    m_SaveAllowed = false;
    Varnock::GameManager::OnApplicationQuitEvent().Remove(this, &DataManager::SaveUserData);
    if (UserSaveWriter* writer = FileLock())
        return writer->RemoveFiles();
    bool ok = true;
    // Delete stands to the left of &&, so the backup is tried even when the main file could not be
    // deleted.
    for (std::string_view name : { kUSER_SAVEFILE_NAME, kUSER_SAVEFILE_NAME_BACKUP })
        ok = engine::FileStore::Delete(GetCloudDataPath(name)) && ok;
    return ok;
}

void DataManager::Check_240906()
{
    // A content update moved episode 12400 off the branch after 12303; saves made before it still lead
    // there and are mended once.
    if (!m_UserData)
        return;
    UserData& data = *m_UserData;
    if (Contains(data.CHECK_ROUTE_FIX, kROUTE_FIX_240906))
        return;
    // Set before the conditions are checked, so a save that needs no mending is marked as well and
    // is not examined again.
    data.CHECK_ROUTE_FIX.push_back(kROUTE_FIX_240906);

    constexpr int kFrom = 12303;
    constexpr int kMoved = 12400;
    constexpr int kAfter = 12500;
    UserStoryEpisodeData* from = RecordLookup::FindEpisode(data.STORY_DATA.EPISODE_DATA, kFrom);
    if (!from || !Contains(from->NEXT_INDEX, kMoved))
        return;
    std::erase(from->NEXT_INDEX, kMoved);
    UserStoryEpisodeData* moved = RecordLookup::FindEpisode(data.STORY_DATA.EPISODE_DATA, kMoved);
    // The record of 12400 is reworked only if it was reached from 12303; one reached another way
    // keeps its history.
    if (moved && moved->PRE_INDEX == kFrom) {
        UserStoryEpisodeData* after = RecordLookup::FindEpisode(data.STORY_DATA.EPISODE_DATA, kAfter);
        // If 12500 has no record yet, 12400 goes back to not entered and not cleared, which a time
        // of 0 stands for. If 12500 followed 12400, it is hooked onto 12303 instead, in both
        // directions.
        if (!after) {
            moved->PRE_INDEX = 0;
            moved->ENTER_DT = 0;
            moved->CLEAR_DT = 0;
        } else if (after->PRE_INDEX == kMoved) {
            after->PRE_INDEX = kFrom;
            if (!Contains(from->NEXT_INDEX, kAfter))
                from->NEXT_INDEX.push_back(kAfter);
        }
    }
    SaveUserDataAsync();

    auto& route = data.STORY_DATA.CURRENT_ROUTE;
    // Finds the first 12303 directly followed by 12400. From the route 12303, 12400, 12500 the
    // erase below takes the middle entry and leaves 12303, 12500.
    auto it = std::adjacent_find(route.begin(), route.end(), [](int a, int b) { return a == kFrom && b == kMoved; });
    if (it == route.end()) {
        SaveUserDataAsync();
        return;
    }
    route.erase(it + 1);
    // A player who stood in 12400 is put back into 12303. The pointer still holds, since no
    // episode record was added or removed in this method.
    if (data.STORY_DATA.CURRENT_EPISODE.INDEX == kMoved)
        data.STORY_DATA.CURRENT_EPISODE = *from;
    SaveUserDataAsync();
}

void DataManager::SetServerData(engine::Json node)
{
    if (!node.is_object()) {
        engine::Log::Warning("The server configuration is not an object; it is ignored");
        return;
    }
    engine::Json platform;
    // Taken out of the tree before the top level is mapped, so that its fields can be applied
    // second and override the common ones.
    if (auto it = node.find("AOS"); it != node.end()) {
        platform = std::move(*it);
        node.erase(it);
    }
    auto data = std::make_unique<ServerData>();
    engine::FromJson(node, *data);
    if (platform.is_object()) {
        if (auto it = platform.find("VERSION"); it != platform.end()) {
            // The version list is reduced to a single entry and then erased, so the mapping below
            // does not meet a list where the record holds one version.
            data->VERSION = ParseToVersionData(*it);
            platform.erase(it);
        }
        engine::FromJson(platform, *data);
    }
    // Replaced only after everything is mapped; a configuration that was refused above leaves the
    // previous one in place.
    m_ServerData = std::move(data);
}

// Iterating a JSON object visits its values, so a plain list and a keyed one both work. The first
// child whose VERSION_CODE equals this build's wins; children that are no objects are passed over.
std::optional<VersionData> DataManager::ParseToVersionData(engine::Json const& versionNode)
{
    if (!versionNode.is_array() && !versionNode.is_object())
        return std::nullopt;
    for (auto const& child : versionNode) {
        if (!child.is_object())
            continue;
        VersionData version;
        engine::FromJson(child, version);
        if (version.VERSION_CODE == Constants::kVERSION)
            return version;
    }
    return std::nullopt;
}

// Drops the records without writing them. The quit save is unregistered too, so the quit event no
// longer calls into this object.
void DataManager::DisposeObject()
{
    m_SettingData.reset();
    m_ServerData.reset();
    m_UserData.reset();
    Varnock::GameManager::OnApplicationQuitEvent().Remove(this, &DataManager::SaveUserData);
    SingletonGameObject<DataManager>::DisposeObject();
}
