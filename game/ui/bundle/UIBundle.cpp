/*
 * Drives the download screen: it checks which content packs are needed, downloads and opens them,
 * then runs a next step or closes. The default flow starts from the server data and leaves the
 * first video group in m_NextDownload for later; the video flow checks one group under version 0
 * and, if packs are needed, again under version 1. Both meet in DownloadBundle, LoadServerBundle,
 * ProceedToTheNext and EndLoadBunlde, which share m_State and the progress counters. Callbacks
 * that use the screen hold a Ref and do nothing once it is gone.
 */
#include "game/ui/bundle/UIBundle.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/network/NetworkManager.h"

#include "framework/popup/PopupManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Log.h"
#include "engine/text/TextFormat.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

using Varnock::BundleManager;

std::string TwoDecimals(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}

// ---- texts ----

std::string UIBundle::VideoBundlePath(std::string const& contentUrl, int videoVersion, std::string const& group)
{
    std::string path = contentUrl + "/AOS_VIDEO/";
    // Version 0 has no folder of its own: group "a" gives ".../AOS_VIDEO/a", while version 1 gives
    // ".../AOS_VIDEO/1/a".
    if (videoVersion != 0)
        path += std::to_string(videoVersion) + "/";
    return path + group;
}

std::string UIBundle::DownloadSizeText(double mebibytes)
{
    float const single = static_cast<float>(mebibytes);
    // The default rounding mode rounds halves to even.
    double const rounded = std::nearbyint(static_cast<double>(single) * 100.0) / 100.0;
    // A tie has gone to the even neighbour by now: 0.125 becomes 12.5, then 12, and is written as
    // 0.12, while 0.375 becomes 0.38.
    std::string text = TwoDecimals(rounded);
    // Written like a plain number: no trailing zeros after the point.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    // The point stops the loop above, so zeros of the whole part survive: 100 goes from "100.00"
    // to "100." and ends as "100", and 12.5 ends as "12.5".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

std::string UIBundle::DownloadText(std::uint64_t done, std::uint64_t total, float fill)
{
    // Sizes come in as bytes, so 1572864 is written as 1.50. The percentage is cut, not rounded: a
    // fill of 0.999 shows 99.
    constexpr double kMEBIBYTE = 1 << 20;
    return engine::TextFormat::Format(kDOWNLOAD_FORMAT, static_cast<std::int64_t>(fill * 100.0f), TwoDecimals(static_cast<double>(done) / kMEBIBYTE),
        TwoDecimals(static_cast<double>(total) / kMEBIBYTE));
}

// The first delay doubles once per earlier failure, so 0 gives the first delay itself and 2 gives
// four times that, up to the maximum. The loop stops at the maximum, so a large count can't make
// the value run away.
float UIBundle::RetryDelay(int failures)
{
    float delay = kRETRY_FIRST_SECONDS;
    for (int i = 0; i < failures && delay < kRETRY_MAX_SECONDS; ++i)
        delay *= 2;
    return std::min(delay, kRETRY_MAX_SECONDS);
}

// ---- screen ----

void UIBundle::Initialization()
{
    SUI::Initialization();
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(false);
    m_ListOfLoadingData = Varnock::UtilManager::ParseToResourceJson<LoadingData>("Scripts/LOADING");
    // Without rows there is no lowest index to read and nothing to rotate, so the routine isn't
    // started.
    if (!m_ListOfLoadingData.empty()) {
        // Starts from the lowest index, wherever that row stands in the list.
        m_LoadingIndex = std::min_element(m_ListOfLoadingData.begin(), m_ListOfLoadingData.end(), [](auto const& a, auto const& b) { return a.INDEX < b.INDEX; })->INDEX;
        m_SentenceRoutine = StartRoutine(ChangeSentence());
    }
}

void UIBundle::DisposeObject()
{
    // Both routines are stopped before the list is cleared, since the sentence routine reads it
    // and the retry would start another request.
    StopRoutine(m_SentenceRoutine);
    StopRoutine(m_RetryRoutine);
    m_ListOfLoadingData.clear();
    SUI::DisposeObject();
}

void UIBundle::ShowSentence()
{
    auto const tip = std::find_if(m_ListOfLoadingData.begin(), m_ListOfLoadingData.end(), [this](auto const& row) { return row.INDEX == m_LoadingIndex; });
    if (tip != m_ListOfLoadingData.end())
        if (auto* text = m_TextOfSentence.Get())
            text->SetText(Varnock::TextManager::Instance().GetLocalText(tip->STRING_INDEX));
    int largest = std::numeric_limits<int>::min();
    int smallest = std::numeric_limits<int>::max();
    for (auto const& row : m_ListOfLoadingData) {
        largest = std::max(largest, row.INDEX);
        smallest = std::min(smallest, row.INDEX);
    }
    // Counts up by one and returns to the smallest index after the largest. Indices may have gaps:
    // with rows 1 and 3, the turn for 2 finds no row and the label keeps its text for one more
    // interval.
    m_LoadingIndex = (m_LoadingIndex != 0 && m_LoadingIndex == largest) ? smallest : m_LoadingIndex + 1;
}

engine::Routine UIBundle::ChangeSentence()
{
    // The loop has no end of its own; DisposeObject stops the routine.
    while (true) {
        ShowSentence();
        co_await engine::WaitSeconds { m_TimeOfChangeSentence };
    }
}

void UIBundle::SetProceedText(std::string text)
{
    if (auto* label = m_TextOfProceed.Get())
        label->SetText(std::move(text));
}

void UIBundle::Close(bool withContinuation)
{
    // The continuation is held as the dispose callback, so clearing it before Destroy lets a
    // declined or failed download end without it. Otherwise the clip finder is set first, because
    // the continuation may go on to play a clip from the packs.
    if (!withContinuation)
        m_DisposeCallback = nullptr;
    else
        UseOpenedVideoPacks();
    UIInstanceManager::Instance().Destroy<UIBundle>();
}

void UIBundle::UseOpenedVideoPacks()
{
    // A player made anew (a restart) has none; one set already (the opened packs, or a test's) stays.
    if (VideoPlayerManager::Instance().HasClipFinder())
        return;
    // The finder captures nothing and looks the pack up at each call, so it can outlive this
    // screen and also finds packs opened later. A missing manager, pack or entry gives no source.
    VideoPlayerManager::Instance().SetClipFinder([](std::string_view bundleName, std::string_view entryName) -> std::optional<engine::VideoSource> {
        if (!BundleManager::HasInstance())
            return std::nullopt;
        auto const pack = BundleManager::Instance().GetBundle(bundleName);
        if (!pack)
            return std::nullopt;
        engine::ContentPack::Entry const* entry = pack->Find(entryName);
        // The source points straight at a byte range inside the pack file, so an entry not marked
        // as stored can't be used.
        if (!entry || !entry->stored)
            return std::nullopt;
        return engine::VideoSource::PackEntry(pack->File(), entry->dataOffset, entry->size);
    });
}

void UIBundle::OpenVideoBundle(std::string const& videoChapter, std::function<void()> continuation)
{
    UIInstanceManager::Instance().Create<UIBundle>(
        [videoChapter, continuation = std::move(continuation)](UIBundle* bundle) {
            // The callback is set before the check starts, as the check itself may end in Close
            // when the packs are already there.
            bundle->SetDisposeCallback(continuation);
            bundle->DownloadVideoBundle(videoChapter);
        },
        Constants::kPREFAB_BUNDLE_UI_BUNDLE);
}

// ---- waiting ----

void UIBundle::WaitForNetwork(std::function<void()> next)
{
    // The delay is taken from the count before this failure is added, so the first wait uses the
    // shortest delay. EndLoadBunlde sets the count back to zero.
    float const delay = RetryDelay(m_Failures);
    ++m_Failures;
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(true);
    if (auto* image = m_ImageOfProceed.Get())
        image->SetFillAmount(0);
    SetProceedText(Varnock::TextManager::Instance().GetLocalText(kSTRING_WAITING_NETWORK));
    // Stopping the earlier routine leaves one pending retry at most.
    StopRoutine(m_RetryRoutine);
    m_RetryRoutine = StartRoutine(RetryLater(delay, std::move(next)));
}

engine::Routine UIBundle::RetryLater(float seconds, std::function<void()> next)
{
    co_await engine::WaitSecondsRealtime { seconds };
    if (next)
        next();
}

// ---- default flow ----

void UIBundle::DownloadDefaultBundle()
{
    m_IsShowBG = false;
    if (auto* bg = m_ObjectOfBG.Get())
        bg->SetActive(false);
    engine::Ref<UIBundle> self(this);
    // Holding a next step changes how EndLoadBunlde finishes: it preloads the lobby atlases and
    // runs this step instead of closing. The step carries on with the first video group on the
    // same screen.
    m_NextDownload = [self] {
        if (UIBundle* screen = self.Get()) {
            screen->m_IsShowBG = false;
            screen->ReqDownloadVideoBundle(kFIRST_VIDEO_GROUP);
        }
    };
    GetServerData();
}

void UIBundle::GetServerData()
{
    engine::Ref<UIBundle> self(this);
    NetworkManager::Instance().ReqGetServerData([self](bool isError) {
        if (UIBundle* screen = self.Get())
            screen->OnServerData(isError);
    });
}

void UIBundle::OnServerData(bool isError)
{
    engine::Ref<UIBundle> self(this);
    // The error is handled before the stored data is looked at, so a failed request never goes on
    // with data from an earlier one.
    if (isError) {
        WaitForNetwork([self] {
            if (UIBundle* screen = self.Get())
                screen->GetServerData();
        });
        return;
    }
    ServerData const* data = DataManager::Instance().GetServerData();
    // This test comes before the one for a missing version entry, so an app that is too old is
    // sent to the update page even when the server lists nothing for it. After the page is opened
    // the server data is asked for again.
    if (data && Constants::kVERSION < data->ESSENTIAL_VERSION) {
        std::string const url = data->URL;
        PopupManager::Instance().ShowLocalPopup(kSTRING_OLD_VERSION_TEXT, kSTRING_NOTIFICATION, false, [self, url] {
            Varnock::UtilManager::Instance().OpenURL(url, [self] {
                if (UIBundle* screen = self.Get())
                    screen->GetServerData();
            });
        });
        return;
    }
    if (!data || !data->VERSION) {
        engine::Log::Warning("The server configuration has no entry for this app version ", Constants::kVERSION);
        WaitForNetwork([self] {
            if (UIBundle* screen = self.Get())
                screen->GetServerData();
        });
        return;
    }
    // Only data with a version entry gets this far, which is why CheckBundleData reads VERSION
    // without a test.
    m_ServerData = data;
    CheckBundleData();
}

void UIBundle::CheckBundleData()
{
    BundleManager& bundles = BundleManager::Instance();
    // A retry after an error comes through here again, so packets of the earlier attempt are
    // dropped before the new check fills the lists.
    bundles.ResetLoadPacket();
    bundles.ResetDownloadPacket();
    bundles.Initialization(m_ServerData->VERSION->BUNDLE_VERSION, true, DeploymentSettings::Current().CONTENT_URL);
    engine::Ref<UIBundle> self(this);
    bundles.ReqBundleData("BundleData.json", false, [self](kRESULT_TYPE result) {
        if (UIBundle* screen = self.Get())
            screen->OnDefaultResult(result);
    });
}

void UIBundle::OnDefaultResult(kRESULT_TYPE result)
{
    switch (result) {
    case kRESULT_TYPE::NeedToAll:
    case kRESULT_TYPE::NeedToPart:
        // The first connection downloads without asking. Later ones ask, and declining closes the
        // app, since this flow can't go on without the packs.
        if (DataManager::Instance().GetSettingData().IS_FIRST_CONNECTION) {
            DownloadBundle();
        } else {
            ShowDownloadPopup([] { Varnock::UtilManager::Instance().KillApp(); });
        }
        break;
    // Stands for a finished packet rather than an answer to the check; the counters decide whether
    // the phase is over.
    case kRESULT_TYPE::ProceedToTheNext:
        ProceedToTheNext();
        break;
    case kRESULT_TYPE::Error:
        RestartAfterError();
        break;
    case kRESULT_TYPE::None:
    // Nothing to download, but the packs still have to be opened.
    case kRESULT_TYPE::AlreadyAllExist:
        LoadServerBundle();
        break;
    }
}

void UIBundle::RestartAfterError()
{
    // With no phase set, a late packet report can't start the opening or end the flow while the
    // retry waits. The retry begins again at the server data, not at the packet that failed.
    m_State = kSTATE::None;
    engine::Ref<UIBundle> self(this);
    WaitForNetwork([self] {
        if (UIBundle* screen = self.Get())
            screen->GetServerData();
    });
}

// ---- video flow ----

void UIBundle::DownloadVideoBundle(std::string const& videoChapter)
{
    m_IsShowBG = true;
    if (auto* bg = m_ObjectOfBG.Get())
        bg->SetActive(false);
    ReqDownloadVideoBundle(videoChapter);
}

void UIBundle::ReqDownloadVideoBundle(std::string const& videoChapter)
{
    BundleManager& bundles = BundleManager::Instance();
    bundles.ResetLoadPacket();
    bundles.ResetDownloadPacket();
    engine::Ref<UIBundle> self(this);
    // Wraps a plain action so that it runs only while the screen exists.
    auto on = [self](void (*action)(UIBundle&)) {
        return [self, action] {
            if (UIBundle* screen = self.Get())
                action(*screen);
        };
    };
    auto const newBundle = [self, videoChapter] {
        if (UIBundle* screen = self.Get())
            screen->DownloadVideoNewBundle(videoChapter);
    };
    // Both results that need packs lead to the check under version 1 instead of a download. Packs
    // already there close the screen with its continuation, and an error closes it without.
    LookAtVideoVersion(videoChapter, 0,
        Handlers {
            newBundle,
            newBundle,
            on([](UIBundle& s) { s.Close(true); }),
            on([](UIBundle& s) { s.Close(false); }),
            on([](UIBundle& s) { s.LoadServerBundle(); }),
        });
}

void UIBundle::DownloadVideoNewBundle(std::string const& videoChapter)
{
    // The version 0 check has left its packets behind; they go before the version 1 check makes
    // its own.
    BundleManager::Instance().DisposePacket();
    engine::Ref<UIBundle> self(this);
    auto on = [self](void (*action)(UIBundle&)) {
        return [self, action] {
            if (UIBundle* screen = self.Get())
                action(*screen);
        };
    };
    auto const ask = on([](UIBundle& s) {
        engine::Ref<UIBundle> asker(&s);
        s.ShowDownloadPopup([asker] {
            if (UIBundle* screen = asker.Get())
                screen->Close(false);
        });
    });
    // When all packs are needed, the first video group downloads without a question, while other
    // groups ask. A partly present group asks in either case, and declining closes the screen
    // without the continuation.
    Handlers handlers {
        videoChapter == kFIRST_VIDEO_GROUP ? on([](UIBundle& s) { s.DownloadBundle(); }) : ask,
        ask,
        on([](UIBundle& s) { s.Close(true); }),
        on([](UIBundle& s) { s.Close(false); }),
        on([](UIBundle& s) { s.LoadServerBundle(); }),
    };
    LookAtVideoVersion(videoChapter, 1, std::move(handlers));
}

void UIBundle::LookAtVideoVersion(std::string const& videoChapter, int videoVersion, Handlers handlers)
{
    BundleManager& bundles = BundleManager::Instance();
    // Path and version have to be set before the request below, which names just the list file.
    bundles.VideoInitialization(VideoBundlePath(DeploymentSettings::Current().CONTENT_URL, videoVersion, videoChapter), videoVersion);
    engine::Ref<UIBundle> self(this);
    // The handlers are moved into the callback because it runs after this method, and the caller's
    // locals, are gone.
    bundles.ReqBundleData("BundleData.json", false, [self, handlers = std::move(handlers)](kRESULT_TYPE result) {
        UIBundle* screen = self.Get();
        if (!screen)
            return;
        switch (result) {
        case kRESULT_TYPE::NeedToAll:
            handlers.needToAll();
            break;
        case kRESULT_TYPE::NeedToPart:
            handlers.needToPart();
            break;
        // Counting finished packets is the same for both versions, so this result goes to the
        // screen and not to the handlers.
        case kRESULT_TYPE::ProceedToTheNext:
            screen->ProceedToTheNext();
            break;
        case kRESULT_TYPE::AlreadyAllExist:
            handlers.alreadyAllExist();
            break;
        case kRESULT_TYPE::Error:
            handlers.error();
            break;
        default:
            handlers.other();
            break;
        }
    });
}

// ---- phases ----

void UIBundle::ShowDownloadPopup(std::function<void()> cancelCallback)
{
    auto& texts = Varnock::TextManager::Instance();
    std::string const text = engine::TextFormat::Format(texts.GetLocalText(kSTRING_DOWNLOAD_TEXT), DownloadSizeText(BundleManager::Instance().GetDownloadSize()));
    engine::Ref<UIBundle> self(this);
    // Accepting starts the download; what declining means is up to the caller: the default flow
    // ends the app, the video flow closes the screen.
    PopupManager::Instance().ShowYesNoPopup(
        text, texts.GetLocalText(kSTRING_NOTIFICATION),
        [self] {
            if (UIBundle* screen = self.Get())
                screen->DownloadBundle();
        },
        std::move(cancelCallback));
}

void UIBundle::DownloadBundle()
{
    BundleManager& bundles = BundleManager::Instance();
    m_State = kSTATE::Download;
    if (auto* bg = m_ObjectOfBG.Get())
        bg->SetActive(m_IsShowBG);
    // Count and sizes are read before the request, because UpdateDownloadProgress works from them
    // as soon as the first report arrives.
    m_CurrentProceedIndex = 0;
    m_MaxProceedIndex = bundles.GetDownloadPacketCount();
    m_BundleSizes = bundles.GetDownloadSizes();
    m_MaxSize = 0;
    for (int size : m_BundleSizes)
        m_MaxSize += size;
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(true);
    UpdateDownloadProgress(0);
    engine::Ref<UIBundle> self(this);
    bundles.ReqBundleDownload([self](float per) {
        if (UIBundle* screen = self.Get())
            screen->UpdateDownloadProgress(per);
    });
}

void UIBundle::LoadServerBundle()
{
    BundleManager& bundles = BundleManager::Instance();
    m_State = kSTATE::Load;
    // Downloading and opening share these counters, so each phase starts them again.
    m_CurrentProceedIndex = 0;
    m_MaxProceedIndex = bundles.GetLoadPacketCount();
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(true);
    // Nothing to open: no packet would ever report back, so the phase is over at once.
    if (m_MaxProceedIndex == 0) {
        EndLoadBunlde();
        return;
    }
    UpdateLoadProgress(0);
    engine::Ref<UIBundle> self(this);
    bundles.ReqBundleLoad([self](float per) {
        if (UIBundle* screen = self.Get())
            screen->UpdateLoadProgress(per);
    });
}

void UIBundle::ProceedToTheNext()
{
    ++m_CurrentProceedIndex;
    // With three packets, the first two reports leave the phase running and the third brings the
    // index to 3, which ends it. A finished download leads to opening, and finished opening to
    // EndLoadBunlde; in other states nothing follows.
    if (m_CurrentProceedIndex < m_MaxProceedIndex) {
        UpdateDownloadProgress(0);
        return;
    }
    if (m_State == kSTATE::Download) {
        LoadServerBundle();
        return;
    }
    if (m_State == kSTATE::Load)
        EndLoadBunlde();
}

void UIBundle::PreloadLobbyAtlases()
{
    struct Atlas {
        kSPRITE sprite;
        bool isLocalized;
    };
    static constexpr Atlas kLOBBY_ATLASES[] = { { kSPRITE::LobbyImage, false }, { kSPRITE::Localization, true } };
    m_State = kSTATE::Load;
    m_CurrentProceedIndex = 0;
    // The total is set before the loop, so an atlas that reports while the loop is still running
    // is counted against the right number. It follows the array's length.
    m_MaxProceedIndex = static_cast<int>(std::size(kLOBBY_ATLASES));
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(true);
    UpdateLoadProgress(0);
    engine::Ref<UIBundle> self(this);
    for (Atlas const& atlas : kLOBBY_ATLASES)
        SpriteManager::Instance().PreloadAtlas(SpriteManager::kSOURCE::Resources, atlas.sprite, atlas.isLocalized, [self] {
            if (UIBundle* screen = self.Get())
                screen->OnAtlasReady();
        });
}

void UIBundle::OnAtlasReady()
{
    ++m_CurrentProceedIndex;
    // With two atlases the first report shows a half-filled bar and the second a full one, which
    // ends the phase.
    UpdateLoadProgress(static_cast<float>(m_CurrentProceedIndex) / static_cast<float>(m_MaxProceedIndex));
    if (m_CurrentProceedIndex == m_MaxProceedIndex)
        EndLoadBunlde();
}

void UIBundle::EndLoadBunlde()
{
    // Once per screen, after the content packs of the start-up check opened: the lobby comes next.
    if (m_NextDownload && !m_AtlasesPreloaded) {
        // The flag is set before the preload, which ends in this method again; without it the
        // atlases would be loaded over and over.
        m_AtlasesPreloaded = true;
        PreloadLobbyAtlases();
        return;
    }
    m_State = kSTATE::Complete;
    // A completed phase clears the failures, so a later network wait starts from the shortest
    // delay.
    m_Failures = 0;
    if (auto* root = m_RootOfProceed.Get())
        root->SetActive(false);
    if (!m_NextDownload) {
        Close(true);
        return;
    }
    m_State = kSTATE::None;
    // The step is moved out and the member cleared before the call, because the step starts a
    // video check that may end here again. That second pass has to find no next step and close the
    // screen. A moved-from function may still hold something, hence the explicit null.
    auto next = std::move(m_NextDownload);
    m_NextDownload = nullptr;
    next();
}

void UIBundle::UpdateDownloadProgress(float per)
{
    // The index equals the count once the last packet is finished, so there may be no size left to
    // read.
    if (m_BundleSizes.empty() || m_CurrentProceedIndex >= static_cast<int>(m_BundleSizes.size()))
        return;
    // Finished packets count in full and the current one by its share: sizes 100 and 300 with
    // index 1 and per 0.5 give 100 + 150 = 250 of 400, a fill of 0.625 shown as 62. The sum is
    // 64-bit, since several int sizes together can pass the int range.
    std::int64_t done = 0;
    for (int i = 0; i < m_CurrentProceedIndex; ++i)
        done += m_BundleSizes[static_cast<std::size_t>(i)];
    if (per > 0)
        done += static_cast<std::int64_t>(static_cast<double>(m_BundleSizes[static_cast<std::size_t>(m_CurrentProceedIndex)]) * per);
    // With nothing to measure by the bar stays empty.
    float const fill = m_MaxSize > 0 ? static_cast<float>(done) / static_cast<float>(m_MaxSize) : 0.0f;
    if (auto* image = m_ImageOfProceed.Get())
        image->SetFillAmount(fill);
    SetProceedText(DownloadText(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(m_MaxSize), fill));
}

void UIBundle::UpdateLoadProgress(float per)
{
    if (auto* image = m_ImageOfProceed.Get())
        image->SetFillAmount(per);
    // The index counts finished items, so after one of two atlases the text gets 50, 1 and 2.
    SetProceedText(engine::TextFormat::Format(kLOAD_FORMAT, static_cast<std::int64_t>(per * 100.0f), m_CurrentProceedIndex, m_MaxProceedIndex));
}
