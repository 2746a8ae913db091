#pragma once

#include "tests/game/SaveTestSupport.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "game/constants/Constants.h"
#include "game/manager/ChatManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/services/AdManager.h"
#include "game/services/EventManager.h"
#include "game/story/IStoryServices.h"
#include "game/ui/common/UIRewardPopup.h"
#include "game/ui/story/UIStoryVideo.h"
#include "game/ui/title/UITitle.h"
#include "game/video/VideoPackClips.h"

#include "framework/manager/GameManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"
#include "engine/media/ScriptedVideoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace story_testing {

using Type = ChapterIndividualSeqData::kTYPE;
using Enter = DataManager::kSTORY_ENTER_TYPE;

// The story's services recorded, with the chat's read lines also really saved, so chats play as in the game.
// The analytics events ("Event EPISODE_START 10000": the episode current when it was sent) and the
// advertisement requests ("Interstitial") the managers received go into the same log, in order.
class ChatSavingServices : public RecordingStoryServices {
public:
    void SaveChatData() override
    {
        RecordingStoryServices::SaveChatData();
        ChatManager::Instance().SaveChatData();
    }
};

// The game booted headless up to its story managers, over the demo story's tables, with the chapter video
// packs as the build made them and the story's services recorded. With a scripted player every clip plays
// to the script instead of the packed file.
class StoryGame {
public:
    explicit StoryGame(std::optional<engine::ScriptedVideoPlayer::Script> script = std::nullopt)
    {
        if (script) {
            m_Scripted = &VideoPlayerManager::Instance().GetSceneObject().AddComponent<engine::ScriptedVideoPlayer>();
            m_Scripted->SetScript(*script);
        }
        auto source = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR);
        EXPECT_TRUE(source);
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
        EXPECT_TRUE(game.StepUntil([] { return StoryManager::HasInstance() && StoryManager::Instance().GetStoryObject<UIStoryVideo>(); }))
            << "the start-up makes the director and its video layer";
        game.Step(3);
        // Episodes are played from here as the map would; the title's hand-over to the lobby stays out.
        UIInstanceManager::Instance().Destroy<UITitle>();
        TableManager::Instance().LoadDefaultBundles();
        auto const videoFolder = testing_support::TestContent::ServerFolder() / "AOS_VIDEO" / "1";
        for (int chapter = 1; chapter <= 9; ++chapter) {
            char name[16];
            std::snprintf(name, sizeof name, "chapter%02d", chapter);
            char folder[16];
            std::snprintf(folder, sizeof folder, "Chapter%02d", chapter);
            EXPECT_TRUE(m_Clips->AddPack(videoFolder / folder / name)) << name;
        }
        VideoPlayerManager::Instance().SetClipFinder(
            [clips = m_Clips](std::string_view bundle, std::string_view entry) { return clips->Find(bundle, entry); });
        auto services = std::make_unique<ChatSavingServices>();
        m_Services = services.get();
        Director().SetStoryServices(std::move(services));
        EventManager::Instance().SetObserver([services = m_Services](std::string const& name) {
            std::string line = "Event " + name;
            if (name == EventManager::kEPISODE_START || name == EventManager::kEPISODE_END)
                line += " " + std::to_string(DataManager::Instance().GetCurrentEpisodeData().INDEX);
            services->Note(std::move(line));
        });
        AdManager::Instance().SetRequestObserver([services = m_Services](AdManager::kREQUEST request) {
            services->Note(request == AdManager::kREQUEST::Interstitial ? "Interstitial" : "RewardedVideo");
        });
        CountVideoEvents();
    }

    testing_support::GameHarness game;

    static StoryManager& Director() { return StoryManager::Instance(); }
    static StoryDataManager& Story() { return StoryDataManager::Instance(); }
    static DataManager& Data() { return DataManager::Instance(); }
    static VideoPlayerManager& Video() { return VideoPlayerManager::Instance(); }
    static UIStoryVideo& Layer() { return *StoryManager::Instance().GetStoryObject<UIStoryVideo>(); }
    RecordingStoryServices& Services() { return *m_Services; }
    engine::ScriptedVideoPlayer* Scripted() { return m_Scripted; }

    UserData const& Save() { return *Data().GetUserData(); }
    std::vector<int> const& Route() { return Save().STORY_DATA.CURRENT_ROUTE; }
    int Current() { return Data().GetCurrentEpisodeData().INDEX; }
    UserStoryEpisodeData Record(int index) { return Data().GetStoryEpisodeData(index); }

    // Plays an episode of the demo story from outside, as a map node does, counting its continuation.
    void Play(int episodeIndex)
    {
        Director().PlayEpisode(StoryNodes::Get(episodeIndex), TableManager::GetChapterIndexByEpisodeIndex(episodeIndex));
        Director().SetFinishAction([this] {
            ++continuations;
            continuationAt = m_Services->Log().size();
        });
    }

    // Steps until the next clip has started, then skips it to its end and steps until its finish was
    // handled (the next episode entered, or the story left). For a clip that has started already, use
    // SkipToTheEnd: waiting here for the start after it would play that clip out.
    bool Watch()
    {
        int const starts = m_Starts;
        if (!game.StepUntil([&] { return m_Starts > starts || !Director().IsPlay(); }))
            return false;
        if (!Director().IsPlay())
            return true;
        return SkipToTheEnd();
    }

    // Skips the clip that is playing to its end and steps until its finish was handled.
    bool SkipToTheEnd()
    {
        game.Step(3);
        int const finishes = m_Finishes;
        Video().Skip();
        return game.StepUntil([&] { return m_Finishes > finishes; });
    }

    // The log lines of one kind ("Event EPISODE_START", "Achievements", ...), in order.
    std::vector<std::string> Logged(std::string const& kind) const
    {
        std::vector<std::string> lines;
        for (auto const& line : m_Services->Log())
            if (line.rfind(kind, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Builds the save's route by playing episodes the quick way, as the director records them.
    void Explore(std::vector<int> const& route)
    {
        for (std::size_t i = 0; i < route.size(); ++i) {
            Data().SetEnterStory(route[i], i == 0 ? Enter::Target : Enter::Auto);
            if (i + 1 < route.size())
                Data().SetClearStory(route[i], route[i + 1]);
            else
                Data().SetClearStory(route[i]);
        }
        // Album scenes won outside a story open the reward popup; a built save shows none.
        UIInstanceManager::Instance().Destroy<UIRewardPopup>();
    }

    int continuations { 0 };
    // How many service lines were logged when the continuation ran.
    std::size_t continuationAt { 0 };

private:
    void CountVideoEvents()
    {
        VideoPlayerManager::OnStartHandler().Add([this](engine::VideoPlayer&) { ++m_Starts; });
        VideoPlayerManager::OnFinishHandler().Add([this](engine::VideoPlayer&) { ++m_Finishes; });
    }

    std::shared_ptr<VideoPackClips> m_Clips { std::make_shared<VideoPackClips>() };
    RecordingStoryServices* m_Services { nullptr };
    engine::ScriptedVideoPlayer* m_Scripted { nullptr };
    int m_Starts { 0 };
    int m_Finishes { 0 };
};

}
