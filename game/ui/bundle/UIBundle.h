#pragma once

#include "game/data/table/LoadingData.h"
#include "game/data/user/ServerData.h"

#include "framework/network/BundleManager.h"
#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The screen between the player and content that must come from the content host: the start-up check of
// the content packs (with the first chapter's video group after it) and the video group of one chapter or
// album group. It closes itself when done; its creator passes the continuation as the dispose callback,
// which a failed or declined video download does not run.
class UIBundle : public Varnock::SUI {
public:
    enum class kSTATE { None = 0, Download = 1, Load = 2, Complete = 3 };

    static constexpr char const* kDOWNLOAD_FORMAT = "{0}% ({1}MB/{2}MB)";
    static constexpr char const* kLOAD_FORMAT = "{0}% ({1}/{2})";
    static constexpr int kSTRING_NOTIFICATION = 5276;
    static constexpr int kSTRING_DOWNLOAD_TEXT = 5277;
    static constexpr int kSTRING_OLD_VERSION_TEXT = 5279;
    // "Waiting for the network..." while a failed request waits for its next try.
    static constexpr int kSTRING_WAITING_NETWORK = 5280;
    // The wait before the next try after a failure doubles from the first to the last.
    static constexpr float kRETRY_FIRST_SECONDS = 0.5f;
    static constexpr float kRETRY_MAX_SECONDS = 4.0f;
    static constexpr char const* kFIRST_VIDEO_GROUP = "Chapter01";

    void Initialization() override;
    void DisposeObject() override;

    // The start-up flow: server configuration, version check, content packs, then Chapter01's videos.
    void DownloadDefaultBundle();
    // The video group of a chapter ("Chapter03") or album group.
    void DownloadVideoBundle(std::string const& videoChapter);

    void UpdateDownloadProgress(float per);
    void UpdateLoadProgress(float per);

    // Creates the screen over the current ones for one video group; continuation runs once the group is
    // ready, never after a failure or a declined question.
    static void OpenVideoBundle(std::string const& videoChapter, std::function<void()> continuation);
    // <content host>/AOS_VIDEO/[<version>/]<group>.
    static std::string VideoBundlePath(std::string const& contentUrl, int videoVersion, std::string const& group);
    // The question's size: mebibytes as a single-precision number rounded to two decimals, halves to even.
    static std::string DownloadSizeText(double mebibytes);
    static std::string DownloadText(std::uint64_t done, std::uint64_t total, float fill);
    // The delay before try n (0-based) after a failure.
    static float RetryDelay(int failures);

    // The phase under way (the content-download benchmark times the download phase's frames by it).
    kSTATE State() const { return m_State; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_RootOfProceed", &UIBundle::m_RootOfProceed);
        type.Field("m_TextOfProceed", &UIBundle::m_TextOfProceed);
        type.Field("m_TextOfSentence", &UIBundle::m_TextOfSentence);
        type.Field("m_ImageOfProceed", &UIBundle::m_ImageOfProceed);
        type.Field("m_TimeOfChangeSentence", &UIBundle::m_TimeOfChangeSentence);
        type.Field("m_ObjectOfBG", &UIBundle::m_ObjectOfBG);
    }

private:
    using kRESULT_TYPE = Varnock::BundleManager::kRESULT_TYPE;
    struct Handlers {
        std::function<void()> needToAll;
        std::function<void()> needToPart;
        std::function<void()> alreadyAllExist;
        std::function<void()> error;
        std::function<void()> other;
    };

    void GetServerData();
    void OnServerData(bool isError);
    void CheckBundleData();
    void OnDefaultResult(kRESULT_TYPE result);
    void RestartAfterError();
    void ReqDownloadVideoBundle(std::string const& videoChapter);
    void DownloadVideoNewBundle(std::string const& videoChapter);
    void LookAtVideoVersion(std::string const& videoChapter, int videoVersion, Handlers handlers);
    void ShowDownloadPopup(std::function<void()> cancelCallback);
    void DownloadBundle();
    void LoadServerBundle();
    void ProceedToTheNext();
    void EndLoadBunlde();
    // Decodes the atlases the lobby opens with off the main thread, counted in the load phase's progress;
    // the phase ends when they are ready.
    void PreloadLobbyAtlases();
    void OnAtlasReady();
    // Closes the screen; without the continuation its dispose callback is dropped first.
    void Close(bool withContinuation);
    // Shows the waiting text, then calls next after the growing delay.
    void WaitForNetwork(std::function<void()> next);
    void ShowSentence();
    engine::Routine ChangeSentence();
    engine::Routine RetryLater(float seconds, std::function<void()> next);
    void SetProceedText(std::string text);
    // Makes the opened video packs playable.
    static void UseOpenedVideoPacks();

    engine::Ref<engine::SceneObject> m_RootOfProceed;
    engine::Ref<engine::Label> m_TextOfProceed;
    engine::Ref<engine::Label> m_TextOfSentence;
    engine::Ref<engine::Image> m_ImageOfProceed;
    float m_TimeOfChangeSentence { 3 };
    engine::Ref<engine::SceneObject> m_ObjectOfBG;

    int m_CurrentProceedIndex { 0 };
    int m_MaxProceedIndex { 0 };
    std::int64_t m_MaxSize { 0 };
    std::vector<int> m_BundleSizes;
    kSTATE m_State { kSTATE::None };
    int m_LoadingIndex { 0 };
    ServerData const* m_ServerData { nullptr };
    std::vector<LoadingData> m_ListOfLoadingData;
    std::function<void()> m_NextDownload;
    bool m_IsShowBG { false };
    // Failed tries since the last completed phase.
    int m_Failures { 0 };
    bool m_AtlasesPreloaded { false };
    engine::RoutineHandle m_SentenceRoutine;
    engine::RoutineHandle m_RetryRoutine;
};
