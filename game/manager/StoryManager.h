#pragma once

#include "game/data/table/AlbumData.h"
#include "game/manager/StoryNodes.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/story/IStoryServices.h"

#include "framework/object/SingletonGameObject.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

class UIStoryBaseObject;

// The story director: owns the story screens, starts an episode from its node, records the entry, prepares
// the clip by the node's type and lets the finish of that type decide how the story goes on. Each prepare
// step queues one small action for each of the video player's prepared, started and finished events; every
// event runs the oldest action of its queue. The story is left through ExitEpisode, which runs the caller's
// continuation once.
class StoryManager : public Varnock::SingletonGameObject<StoryManager> {
public:
    using Action = std::function<void()>;

    // Text of the toast shown when a clip cannot be played.
    static constexpr int kVIDEO_FAILED_TEXT = 5511;

    StoryManager();

    // Creates the story screens, hidden, and keeps the back key from the screen stack while a story plays.
    void Initialization();

    // Starts an episode chosen from outside (map, lobby, results) or one already on the route.
    void PlayEpisode(StoryNode individualSeqData, int chapterIndex);
    // Continues, during a story, to a node not on the route yet; the empty node leaves the story.
    void PlayAutoNextEpisode(StoryNode individualSeqData, int chapterIndex);
    // Plays the node a choice or an epilogue queued; nothing queued leaves the story.
    void PlayNextEpisodeWithQueue();
    // Replays an album cut scene; the save is not touched.
    void PlayAlbumStory(AlbumData const& data);
    // The object search's reaction clip; an empty name goes to the next spot at once.
    void NextObjectPrepare(std::string const& videoName, int nextIndex);
    // The chat's follow-up clip when the chat has one, then finishAction.
    void NextChatPrepare(StoryNode data, Action finishAction);
    void ExitEpisode();
    // The continuation ExitEpisode runs once; a later call before the exit replaces it.
    void SetFinishAction(Action callback) { m_ActionOfFinish = std::move(callback); }

    bool IsPlay() const { return m_IsPlay; }
    bool IsAlbumPlay() const { return m_IsAlbumPlay; }

    // The registered story screen of type T; null when there is none of that type.
    template<typename T>
    T* GetStoryObject() const;

    // A screen the story cannot go on without did not open (its template is missing or broken): the story
    // is left the way that screen's own way out would leave it, so the player is never stuck.
    void LeaveForMissingScreen(std::string_view templatePath);

    IStoryServices& Services() { return *m_Services; }
    void SetStoryServices(std::unique_ptr<IStoryServices> services) { m_Services = std::move(services); }

    void DisposeObject() override;

    // After GameManager's back-key check: a press that ends a story here never reaches the screen stack too.
    int ExecutionOrder() const override { return -900; }
    void Update() override;

private:
    using ActionQueue = std::deque<Action>;

    template<typename T>
    void AddStoryObject(std::string_view path);
    static bool IsEmptyQueue(ActionQueue const& queue) { return queue.empty(); }

    void SubscribeToVideoEvent();
    void UnsubscribeToVideoEvent();
    void Reset();

    void PlayEpilougeEpisode(StoryNode individualSeqData);
    void PlayDefaultEpisode(StoryNode individualSeqData, int chapterIndex);
    void PlayAction(StoryNode individualSeqData, int chapterIndex);
    void VideoPrepare();
    void DefaultPrepare();
    void SelectPrepare();
    void ObjectPrepare();
    void ChatPrepare();
    void AlbumPrepare(std::string const& videoName);
    void CheckCutsceneReward();

    // The words of the prepare table.
    void Queue(Action prepared, Action started, Action finished);
    void PrepareClip(std::string const& videoName, bool isLooping);
    void ShowVideo();
    void EpisodeStart();
    void EpisodeEnd();
    void PlayChat();

    void OnPrepareHandler(engine::VideoPlayer& player);
    void OnStartHandler(engine::VideoPlayer& player);
    void OnFinishHandler(engine::VideoPlayer& player);
    void OnFailedHandler(VideoPlayerManager::VideoFailure const& failure);
    static void RunOldest(ActionQueue& queue);

    bool IsIgnoreBackKey() const { return m_IsPlay; }
    UIStoryBaseObject* FindStoryObject(std::type_index type) const;

    std::vector<std::pair<std::type_index, engine::Ref<UIStoryBaseObject>>> m_DictionaryOfStoryObject;
    ActionQueue m_QueueOfPrepareVideoAction;
    ActionQueue m_QueueOfStartVideoAction;
    ActionQueue m_QueueOfFinishVideoAction;
    Action m_ActionOfFinish;
    bool m_IsPlay { false };
    bool m_IsAlbumPlay { false };
    std::vector<std::string> m_ListOfChatNextVideo;
    std::unique_ptr<IStoryServices> m_Services { std::make_unique<DefaultStoryServices>() };
};

template<typename T>
T* StoryManager::GetStoryObject() const
{
    return dynamic_cast<T*>(FindStoryObject(std::type_index(typeid(T))));
}
