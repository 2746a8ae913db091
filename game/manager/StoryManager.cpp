/*
 * Runs a story as a chain of callbacks. A start call stores the node in StoryDataManager, a
 * prepare step queues its callbacks and then asks the video screen for a clip, and the clip's
 * finish callback leads to the next episode, a chat, a search or the exit. Initialization must
 * come first, since the steps look their screens up in the list it fills. Handlers must be
 * attached before a clip is prepared, and m_IsPlay records whether they are. Empty nodes, failed
 * clips and missing key screens end in ExitEpisode as well.
 */
#include "game/manager/StoryManager.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/ChatManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/TableManager.h"
#include "game/services/EventManager.h"
#include "game/ui/common/UIEndingCredits.h"
#include "game/ui/story/UIStoryBaseObject.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryDebug.h"
#include "game/ui/story/UIStoryEndingPopup.h"
#include "game/ui/story/UIStoryEndingSelect.h"
#include "game/ui/story/UIStoryFavor.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryObject.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/story/UIStoryScript.h"
#include "game/ui/story/UIStorySelect.h"
#include "game/ui/story/UIStorySettlementPopup.h"
#include "game/ui/story/UIStoryVideo.h"

#include "framework/manager/GameManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace {

using kTYPE = ChapterIndividualSeqData::kTYPE;
using kCONDITION = IStoryServices::kCONDITION;

// Added to a chat node's clip name to form its follow-up: "EPISODE_4_11_0_0" becomes
// "EPISODE_4_11_0_0_NEXT".
constexpr std::string_view kNEXT_VIDEO_SUFFIX = "_NEXT";

// Built from the director's address and a fixed number, so Initialization and DisposeObject arrive
// at the same key. The handler is a lambda and could not be found again by comparing it.
engine::HandlerKey IgnoreKey(StoryManager const* director)
{
    return engine::HandlerKey::Explicit(director, 0);
}

}

// The follow-up clips that exist for chats. NextChatPrepare plays a name only if it stands in this
// list, so a new follow-up clip has to be added here too.
StoryManager::StoryManager()
    : m_ListOfChatNextVideo { "EPISODE_1_19_0_0_NEXT", "EPISODE_4_11_0_0_NEXT", "EPISODE_6_00_0_0_NEXT" }
{
}

void StoryManager::Initialization()
{
    AddStoryObject<UIStoryVideo>(Constants::kPREFAB_STORY_UI_STORY_VIDEO);
    AddStoryObject<UIStoryScript>(Constants::kPREFAB_STORY_UI_STORY_SCRIPT);
    AddStoryObject<UIStoryFavor>(Constants::kPREFAB_STORY_UI_STORY_FAVOR);
    AddStoryObject<UIStorySelect>(Constants::kPREFAB_STORY_UI_STORY_SELECT);
    AddStoryObject<UIStoryOption>(Constants::kPREFAB_STORY_UI_STORY_OPTION);
    AddStoryObject<UIStoryChat>(Constants::kPREFAB_STORY_UI_STORY_CHAT);
    AddStoryObject<UIStoryObject>(Constants::kPREFAB_STORY_UI_STORY_OBJECT);
    AddStoryObject<UIStoryEndingSelect>(Constants::kPREFAB_STORY_UI_STORY_ENDING_SELECT);
    AddStoryObject<UIStoryMenuPopup>(Constants::kPREFAB_STORY_UI_STORY_MENU_POPUP);
    AddStoryObject<UIStoryDebug>(Constants::kPREFAB_STORY_UI_STORY_DEBUG);
    Varnock::GameManager::OnIgnoreEvent().AddUnique(IgnoreKey(this), [this] { return IsIgnoreBackKey(); }, this);
}

template<typename T>
void StoryManager::AddStoryObject(std::string_view path)
{
    UIInstanceManager::Instance().Create<T>(
        [this](T* screen) {
            // The key is the exact type T. GetStoryObject looks up by the same typeid, so asking
            // for a base class finds nothing. The first screen of a type stays registered; a later
            // one is just hidden.
            std::type_index const type(typeid(T));
            if (!FindStoryObject(type))
                m_DictionaryOfStoryObject.emplace_back(type, engine::Ref<UIStoryBaseObject>(screen));
            screen->Hide();
        },
        path);
}

UIStoryBaseObject* StoryManager::FindStoryObject(std::type_index type) const
{
    auto const it = std::ranges::find(m_DictionaryOfStoryObject, type, &decltype(m_DictionaryOfStoryObject)::value_type::first);
    return it == m_DictionaryOfStoryObject.end() ? nullptr : it->second.Get();
}

// ---- starting ----

void StoryManager::PlayEpisode(StoryNode individualSeqData, int chapterIndex)
{
    // Null is turned into the empty node, which PlayDefaultEpisode answers by leaving the story.
    if (!individualSeqData)
        individualSeqData = StoryNodes::Own();
    // Attached before the clip is prepared, so its first event already finds the director
    // listening. During a running story this call does nothing.
    SubscribeToVideoEvent();
    if (individualSeqData->TYPE == kTYPE::Epilogue)
        PlayEpilougeEpisode(std::move(individualSeqData));
    else
        PlayDefaultEpisode(std::move(individualSeqData), chapterIndex);
}

void StoryManager::PlayEpilougeEpisode(StoryNode individualSeqData)
{
    // The INDEX is read before the node is moved into PlayAction; after the move the pointer can
    // no longer be used.
    DataManager::Instance().SetEnterStory(individualSeqData->INDEX, DataManager::kSTORY_ENTER_TYPE::Epilogue);
    PlayAction(std::move(individualSeqData), 0);
}

void StoryManager::PlayDefaultEpisode(StoryNode individualSeqData, int chapterIndex)
{
    if (individualSeqData->INDEX == 0) {
        ExitEpisode();
        return;
    }
    DataManager::Instance().SetEnterStory(individualSeqData->INDEX, DataManager::kSTORY_ENTER_TYPE::Target);
    PlayAction(std::move(individualSeqData), chapterIndex);
}

// Does not attach the video handlers: it relies on a story already running, started by
// PlayEpisode.
void StoryManager::PlayAutoNextEpisode(StoryNode individualSeqData, int chapterIndex)
{
    if (!individualSeqData || individualSeqData->INDEX == 0) {
        ExitEpisode();
        return;
    }
    DataManager::Instance().SetEnterStory(individualSeqData->INDEX, DataManager::kSTORY_ENTER_TYPE::Auto);
    PlayAction(std::move(individualSeqData), chapterIndex);
}

void StoryManager::PlayNextEpisodeWithQueue()
{
    StoryDataManager& story = StoryDataManager::Instance();
    // With an epilogue and then node 12 queued, the first call plays the epilogue, the second
    // plays 12 and the third gets the empty node and leaves.
    StoryNode const next = story.DequeueIndividualSeqQueue();
    if (next->INDEX == 0)
        ExitEpisode();
    else if (next->TYPE == kTYPE::Epilogue)
        PlayEpilougeEpisode(next);
    else
        PlayAutoNextEpisode(next, TableManager::GetChapterIndexByEpisodeIndex(next->INDEX));
}

void StoryManager::PlayAlbumStory(AlbumData const& data)
{
    SubscribeToVideoEvent();
    // The running node is not replaced for an album scene, so the clip's name is handed on
    // explicitly, both for the subtitles and for the video. The lines must be parsed before the
    // clip starts, when StartScript shows them.
    StoryDataManager::Instance().ParseScriptData(data.VIDEO_FILE);
    AlbumPrepare(data.VIDEO_FILE);
}

void StoryManager::PlayAction(StoryNode individualSeqData, int chapterIndex)
{
    // A reply that jumps keeps its conversation open for the episode it leads to, the next one to start.
    if (ChatManager::HasInstance())
        ChatManager::Instance().NoteEpisodeStart(individualSeqData->INDEX);
    // Must come before VideoPrepare, which chooses the prepare step by the type of the node stored
    // here.
    StoryDataManager::Instance().SetStoryData(std::move(individualSeqData), chapterIndex);
    VideoPrepare();
}

// ---- preparing ----

void StoryManager::VideoPrepare()
{
    switch (StoryDataManager::Instance().CurrentData()->TYPE) {
    case kTYPE::Select:
        SelectPrepare();
        break;
    case kTYPE::Object:
        ObjectPrepare();
        break;
    case kTYPE::Chat:
        ChatPrepare();
        break;
    // Thumbnails, chapter ends, epilogues and endings are prepared like a normal episode; they
    // differ only in the strategy that runs when the clip finishes.
    default:
        DefaultPrepare();
        break;
    }
}

void StoryManager::DefaultPrepare()
{
    Queue([this] { ShowVideo(); }, [this] { StartSet(); },
        [this] {
            EpisodeEnd();
            // The strategy is looked up when the clip ends, not when it is queued, so it follows
            // the node that is current at that moment.
            StoryDataManager::Instance().GetStoryFinishStrategy().FinishVideo();
        });
    PrepareClip({}, false);
}

// No finish action is queued. As the clip loops, one would stay in the queue and run at the finish
// of a later clip, in place of that clip's own action.
void StoryManager::SelectPrepare()
{
    // The choice clip loops and never finishes: the choice screen calls the finish itself.
    Queue([this] { ShowVideo(); },
        [this] {
            EpisodeStart();
            HideOption();
            if (UIStorySelect* select = GetStoryObject<UIStorySelect>())
                select->PlaySelect(StoryDataManager::Instance().CurrentData()->INDEX);
            else
                LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_SELECT);
        },
        nullptr);
    PrepareClip({}, true);
}

void StoryManager::ObjectPrepare()
{
    StoryDataManager& story = StoryDataManager::Instance();
    std::vector<ObjectData> const rows = TableManager::Instance().GetObjectDataList(story.CurrentData()->INDEX);
    // Checked before the smallest row is read below, because an empty list has no element to read.
    if (rows.empty()) {
        engine::Log::Warning("Search episode ", story.CurrentData()->INDEX, " has no objects; leaving the story");
        ExitEpisode();
        return;
    }
    // Ties keep the table's order.
    ObjectData const first = *std::ranges::min_element(rows, {}, &ObjectData::INDEX);
    // Replaces the lines SetStoryData parsed for the node itself, since the clip shown is that of
    // the row with the lowest INDEX: of rows 12, 10 and 11 it is the one of row 10.
    story.ParseScriptData(first.MAIN_VIDEO_FILE);
    // The finish action holds its own copies of the rows and the first one; this function has long
    // returned when the clip ends.
    Queue([this] { ShowVideo(); }, [this] { StartSet(); },
        [this, rows, first] {
            EpisodeEnd();
            HideOption();
            if (UIStoryObject* search = GetStoryObject<UIStoryObject>())
                search->PlayObject(rows, first);
            else
                LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_OBJECT);
        });
    PrepareClip(first.MAIN_VIDEO_FILE, false);
}

void StoryManager::ChatPrepare()
{
    StoryNode const current = StoryDataManager::Instance().CurrentData();
    if (!current->VIDEO_FILE.empty()) {
        Queue([this] { ShowVideo(); }, [this] { StartSet(); },
            [this] {
                EpisodeEnd();
                PlayChat();
            });
        PrepareClip({}, false);
        return;
    }

    // A missing video screen does not end the story on this path: a chat without a clip of its own
    // can open without a picture behind it. A chat with its own clip goes through PrepareClip,
    // which leaves instead.
    UIStoryVideo* video = GetStoryObject<UIStoryVideo>();
    bool const layerShown = video && video->GetSceneObject().ActiveInHierarchy();
    std::string const before = layerShown ? std::string() : DataManager::Instance().GetBeforeVideoFile(*current);
    if (!video || before.empty()) {
        // The picture of the episode before is on screen already, or there is none to show: the chat opens now.
        PlayChat();
        return;
    }
    // The clip before this node stands still behind the chat: it skips to its last picture when it starts,
    // and its end opens the chat.
    Queue([this] { ShowVideo(); }, nullptr,
        [this] {
            EpisodeEnd();
            PlayChat();
        });
    video->SetBackGroundVideo(VideoPlayerManager::kVIDEO::None, before);
}

void StoryManager::NextObjectPrepare(std::string const& videoName, int nextIndex)
{
    if (videoName.empty()) {
        NextObject(nextIndex);
        return;
    }
    // Subtitles are replaced before the clip is prepared, so that StartScript finds the lines of
    // the reaction clip and not those of the search.
    StoryDataManager::Instance().ParseScriptData(videoName);
    Queue([this] { ShowVideo(); },
        [this] {
            // StartSet is not used here: the favor changes were already started with the search's
            // opening clip, and the search screen has to be hidden while the reaction plays.
            EpisodeStart();
            StartScript();
            PlayOption(false);
            if (UIStoryObject* search = GetStoryObject<UIStoryObject>())
                search->Hide();
        },
        [this, nextIndex] {
            EpisodeEnd();
            HideOption();
            NextObject(nextIndex);
        });
    PrepareClip(videoName, false);
}

void StoryManager::NextObject(int nextIndex)
{
    if (UIStoryObject* search = GetStoryObject<UIStoryObject>())
        search->NextObject(nextIndex);
    else
        LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_OBJECT);
}

void StoryManager::NextChatPrepare(StoryNode data, Action finishAction)
{
    // Null data leaves just "_NEXT", which is not in the list, so a missing node takes the same
    // path as a chat without a follow-up.
    std::string const next = (data ? data->VIDEO_FILE : std::string()) + std::string(kNEXT_VIDEO_SUFFIX);
    // Without a follow-up clip, finishAction runs before this call returns; with one, it waits for
    // the clip's end. Callers must cope with both.
    if (std::ranges::find(m_ListOfChatNextVideo, next) == m_ListOfChatNextVideo.end()) {
        if (finishAction)
            finishAction();
        return;
    }
    StoryDataManager::Instance().ParseScriptData(next);
    Queue([this] { ShowVideo(); }, [this] { StartSet(); },
        [this, finishAction = std::move(finishAction)] {
            EpisodeEnd();
            if (finishAction)
                finishAction();
        });
    PrepareClip(next, false);
}

void StoryManager::AlbumPrepare(std::string const& videoName)
{
    m_IsAlbumPlay = true;
    Queue([this] { ShowVideo(); },
        [this] {
            // A replay reports no episode start or end, and shows no favor changes.
            StartScript();
            PlayOption(true);
        },
        [this] {
            // Cleared before the exit, so the continuation that ExitEpisode runs already sees
            // IsAlbumPlay() as false.
            m_IsAlbumPlay = false;
            ExitEpisode();
        });
    PrepareClip(videoName, false);
}

// Null actions are left out, so the queues can differ in length: a choice adds 1, 1 and 0. Events
// take the oldest action whichever clip it was meant for, so queue an action only for an event the
// clip will raise, and queue before preparing the clip.
void StoryManager::Queue(Action prepared, Action started, Action finished)
{
    if (prepared)
        m_QueueOfPrepareVideoAction.push_back(std::move(prepared));
    if (started)
        m_QueueOfStartVideoAction.push_back(std::move(started));
    if (finished)
        m_QueueOfFinishVideoAction.push_back(std::move(finished));
}

void StoryManager::PrepareClip(std::string const& videoName, bool isLooping)
{
    // If the screen is missing, the exit also empties the queues, so the actions just queued for
    // this clip do not wait for another one.
    if (UIStoryVideo* video = GetStoryObject<UIStoryVideo>())
        video->PrepareVideo(VideoPlayerManager::kVIDEO::None, videoName, isLooping);
    else
        LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_VIDEO);
}

void StoryManager::ShowVideo()
{
    if (UIStoryVideo* video = GetStoryObject<UIStoryVideo>())
        video->PlayVideo();
}

void StoryManager::EpisodeStart()
{
    // The index comes from DataManager at the moment of the event, not from the node held by
    // StoryDataManager.
    EventManager::Instance().EpisodeStart(DataManager::Instance().GetCurrentEpisodeData().INDEX);
}

void StoryManager::StartSet()
{
    EpisodeStart();
    StartScript();
    StartFavor();
    PlayOption(false);
}

// Subtitles, favor and the option bar are extras: when one of these screens is missing, its step
// is skipped and the story goes on. The choice, search, chat and video screens are needed, and
// their absence leaves the story.
void StoryManager::StartScript()
{
    if (UIStoryScript* script = GetStoryObject<UIStoryScript>())
        script->PlayScript();
}

void StoryManager::StartFavor()
{
    if (UIStoryFavor* favor = GetStoryObject<UIStoryFavor>())
        favor->PlayFavor();
}

void StoryManager::PlayOption(bool isAlbum)
{
    if (UIStoryOption* option = GetStoryObject<UIStoryOption>())
        option->PlayOption(isAlbum);
}

void StoryManager::HideOption()
{
    if (UIStoryOption* option = GetStoryObject<UIStoryOption>())
        option->Hide();
}

void StoryManager::EpisodeEnd()
{
    EventManager::Instance().EpisodeEnd(DataManager::Instance().GetCurrentEpisodeData().INDEX);
}

void StoryManager::PlayChat()
{
    HideOption();
    UIStoryChat* chat = GetStoryObject<UIStoryChat>();
    if (!chat) {
        LeaveForMissingScreen(Constants::kPREFAB_STORY_UI_STORY_CHAT);
        return;
    }
    chat->PlayChat();
}

void StoryManager::LeaveForMissingScreen(std::string_view templatePath)
{
    engine::Log::Warning("The screen '", templatePath, "' is not available; leaving the story");
    ExitEpisode();
}

// ---- leaving ----

void StoryManager::ExitEpisode()
{
    Varnock::SoundManager::Instance().CheckPlayBGM(kBGM::INTRO);
    DataManager::Instance().CheckEpilougePopup();
    m_Services->CheckAchievements({ kCONDITION::ClearEpisode, kCONDITION::ClearChapter, kCONDITION::CharacterFavor, kCONDITION::EndingAllClear,
        kCONDITION::StoryAllClear });
    // The handlers go first, so a video event raised while the screens reset can no longer run a
    // queued action.
    UnsubscribeToVideoEvent();
    Reset();
    StoryDataManager::Instance().ClearIndividualSeqQueue();
    // Emptied before the continuation runs: it may start another story at once, whose actions must
    // not be wiped or mixed with old ones.
    m_QueueOfPrepareVideoAction.clear();
    m_QueueOfStartVideoAction.clear();
    m_QueueOfFinishVideoAction.clear();
    // The continuation is taken out before it is called, so it cannot run twice, and one it sets
    // for a later story is kept.
    if (Action finish = std::exchange(m_ActionOfFinish, nullptr))
        finish();
    CheckCutsceneReward();
}

void StoryManager::CheckCutsceneReward()
{
    StoryDataManager& story = StoryDataManager::Instance();
    // Each code leaves the queue before its reward is shown, and the loop tests for emptiness
    // instead of the code 0.
    while (!story.IsEmptyCutsceneQueue())
        m_Services->ShowCutsceneReward(story.DequeueCutsceneQueue());
}

void StoryManager::Reset()
{
    // Walks a copy, so a screen whose Reset changes the registered list does not upset the loop.
    auto const screens = m_DictionaryOfStoryObject;
    for (auto const& [type, screen] : screens)
        if (screen)
            screen->Reset();
}

// ---- video events ----

void StoryManager::SubscribeToVideoEvent()
{
    // The play flag also means that the handlers are attached. Without this test, moving from one
    // episode to the next through PlayEpisode would attach them again, and one event could run two
    // queued actions.
    if (m_IsPlay)
        return;
    m_IsPlay = true;
    // The video screen is passed over here and subscribes last, behind the other screens and the
    // director. Keep this order when adding a screen.
    for (auto const& [type, screen] : m_DictionaryOfStoryObject)
        if (screen && !dynamic_cast<UIStoryVideo*>(screen.Get()))
            screen->SubscribeToVideoEvent();
    VideoPlayerManager::OnPrepareHandler().Add(this, &StoryManager::OnPrepareHandler);
    VideoPlayerManager::OnStartHandler().Add(this, &StoryManager::OnStartHandler);
    VideoPlayerManager::OnFinishHandler().Add(this, &StoryManager::OnFinishHandler);
    VideoPlayerManager::OnFailedHandler().Add(this, &StoryManager::OnFailedHandler);
    if (UIStoryVideo* video = GetStoryObject<UIStoryVideo>())
        video->SubscribeToVideoEvent();
}

void StoryManager::UnsubscribeToVideoEvent()
{
    // ExitEpisode can be called with no story playing; there is then nothing to detach.
    if (!m_IsPlay)
        return;
    m_IsPlay = false;
    for (auto const& [type, screen] : m_DictionaryOfStoryObject)
        if (screen)
            screen->UnsubscribeToVideoEvent();
    VideoPlayerManager::OnPrepareHandler().Remove(this, &StoryManager::OnPrepareHandler);
    VideoPlayerManager::OnStartHandler().Remove(this, &StoryManager::OnStartHandler);
    VideoPlayerManager::OnFinishHandler().Remove(this, &StoryManager::OnFinishHandler);
    VideoPlayerManager::OnFailedHandler().Remove(this, &StoryManager::OnFailedHandler);
}

void StoryManager::RunOldest(ActionQueue& queue)
{
    // An event without a waiting action is normal: the still picture behind a chat queues nothing
    // for its start.
    if (IsEmptyQueue(queue))
        return;
    // Taken out before it runs: the action may start the next clip or leave the story, which refills or
    // empties the queue.
    Action action = std::move(queue.front());
    queue.pop_front();
    action();
}

void StoryManager::OnPrepareHandler(engine::VideoPlayer&)
{
    RunOldest(m_QueueOfPrepareVideoAction);
}

void StoryManager::OnStartHandler(engine::VideoPlayer&)
{
    RunOldest(m_QueueOfStartVideoAction);
}

void StoryManager::OnFinishHandler(engine::VideoPlayer&)
{
    RunOldest(m_QueueOfFinishVideoAction);
}

void StoryManager::OnFailedHandler(VideoPlayerManager::VideoFailure const& failure)
{
    engine::Log::Warning("The clip '", failure.videoName, "' could not be played (", failure.message, "); leaving the story");
    if (UIToastCanvas* toasts = UIToastCanvas::Instance())
        toasts->ShowToast(kVIDEO_FAILED_TEXT, true);
    // ExitEpisode does not touch the album flag, so it is cleared here, whether the failed clip
    // was an album scene or an episode.
    m_IsAlbumPlay = false;
    ExitEpisode();
}

// ---- back key ----

void StoryManager::Update()
{
    // Outside a story the key is left to the screen stack, which Initialization's handler holds
    // back while m_IsPlay is set. The checks below run in order of priority, and the first match
    // takes the press.
    if (!engine::Input::GetBackKeyDown() || !m_IsPlay)
        return;
    // The ending card and the credits stand over a finished story: the key closes them, not the pause menu.
    auto const& screens = UIInstanceManager::Instance();
    if (auto* credits = screens.GetObject<UIEndingCredits>()) {
        credits->OnEscapeEvent();
        return;
    }
    if (auto* card = screens.GetObject<UIStoryEndingPopup>()) {
        card->OnEscapeEvent();
        return;
    }
    // The chapter's results take the key themselves.
    if (screens.IsActive<UIStorySettlementPopup>())
        return;
    // A replay has no pause menu; the key stops it directly.
    if (m_IsAlbumPlay) {
        Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
        ExitEpisode();
        m_IsAlbumPlay = false;
        return;
    }
    // A fully revealed conversation takes the key back to the chat list, unless the pause menu is open;
    // otherwise the key opens or closes the pause menu.
    UIStoryChat* chat = GetStoryObject<UIStoryChat>();
    UIStoryMenuPopup* menu = GetStoryObject<UIStoryMenuPopup>();
    bool const menuOpen = menu && menu->GetSceneObject().ActiveInHierarchy();
    if (chat && chat->GetSceneObject().ActiveInHierarchy() && chat->IgnoreBackEvent() && !menuOpen)
        chat->OnPressedBackEvent();
    else if (menu)
        menu->EscapeHotKeyAction();
}

// ---- restart ----

void StoryManager::DisposeObject()
{
    // Takes the story down like ExitEpisode, but quietly: no music change, no achievements, no
    // rewards, and the continuation is dropped without being run.
    UnsubscribeToVideoEvent();
    // Has to come before the screen list is emptied below, or there would be no screens left to
    // reset.
    Reset();
    // Tested first, so that a shutdown does not bring the data manager into being just to clear
    // it.
    if (StoryDataManager::HasInstance())
        StoryDataManager::Instance().ClearIndividualSeqQueue();
    m_QueueOfPrepareVideoAction.clear();
    m_QueueOfStartVideoAction.clear();
    m_QueueOfFinishVideoAction.clear();
    m_ActionOfFinish = nullptr;
    m_IsPlay = false;
    m_IsAlbumPlay = false;
    Varnock::GameManager::OnIgnoreEvent().Remove(IgnoreKey(this));
    // The list is emptied before the screens are destroyed, so a lookup made during the
    // destruction gets null and not a screen that is going away.
    auto const screens = std::exchange(m_DictionaryOfStoryObject, {});
    for (auto const& [type, screen] : screens)
        UIInstanceManager::Instance().Destroy(type);
    SingletonGameObject::DisposeObject();
}
