#pragma once

#include "tests/support/TestRuntime.h"

#include "game/manager/VideoPlayerManager.h"
#include "game/video/VideoRenderTexture.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/ScriptedVideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace video_test {

using Manager = VideoPlayerManager;
using kVIDEO = VideoPlayerManager::kVIDEO;

// Every published moment as "name@frame" (the time event as "time=0.2"), so order and timing read as
// one list; the loading indicator as "loading+" and "loading-".
struct ManagerLog {
    std::vector<std::string> entries;
    std::vector<float> times;
    std::vector<Manager::VideoFailure> failures;

    void Watch(Manager& manager)
    {
        auto note = [this](char const* name) {
            return [this, name](engine::VideoPlayer&) { entries.push_back(std::string(name) + "@" + std::to_string(engine::Time::FrameCount())); };
        };
        auto const key = [this](std::size_t slot) { return engine::HandlerKey::Explicit(this, slot); };
        Manager::OnPrepareHandler().Add(key(0), note("prepare"));
        Manager::OnPreStartHandler().Add(key(1), note("prestart"));
        Manager::OnStartHandler().Add(key(2), note("start"));
        Manager::OnFinishHandler().Add(key(3), note("finish"));
        Manager::OnLastFinishHandler().Add(key(4), note("lastfinish"));
        Manager::OnSeekCompletedHandler().Add(key(5), note("seeked"));
        Manager::OnTimeHandler().Add(key(6), [this](engine::VideoPlayer&, float t) { times.push_back(t); });
        Manager::OnFailedHandler().Add(key(7), [this](Manager::VideoFailure const& failure) {
            failures.push_back(failure);
            entries.push_back("failed@" + std::to_string(engine::Time::FrameCount()));
        });
        manager.SetLoadingIndicator([this](bool shown) { entries.push_back(shown ? "loading+" : "loading-"); });
    }

    // The entries without their frame numbers.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (auto const& entry : entries)
            names.push_back(entry.substr(0, entry.find('@')));
        return names;
    }
    long FrameOf(std::string const& name) const
    {
        for (auto const& entry : entries)
            if (entry.rfind(name + "@", 0) == 0)
                return std::stol(entry.substr(name.size() + 1));
        return -1;
    }
};

// The manager on a scripted player, as start-up brings it up.
class ManagerFixture : public ::testing::Test {
protected:
    testing_support::TestRuntime t;
    Manager* manager { nullptr };
    engine::ScriptedVideoPlayer* player { nullptr };
    std::shared_ptr<VideoRenderTexture> target { std::make_shared<VideoRenderTexture>(16, 9) };
    ManagerLog log;

    void SetUp() override
    {
        manager = &Manager::Instance();
        player = &manager->GetSceneObject().AddComponent<engine::ScriptedVideoPlayer>();
        manager->Initialization();
        // Every clip is "in the pack" unless a test says otherwise; the scripted player reads no bytes.
        manager->SetClipFinder([](std::string_view, std::string_view entry) { return std::optional(engine::VideoSource::File(std::string(entry))); });
        log.Watch(*manager);
    }

    // Plays a clip of the given script and steps until it started (the late start included).
    void StartClip(engine::ScriptedVideoPlayer::Script script, std::string const& name = "EPISODE_1_01", bool looping = false)
    {
        player->SetScript(script);
        manager->SetClip(target, kVIDEO::None, name, looping);
        ASSERT_TRUE(StepUntil([&] { return log.FrameOf("start") >= 0; }));
        log.entries.clear();
        log.times.clear();
    }

    bool StepUntil(std::function<bool()> const& condition) { return t.StepUntil(condition); }
};

}
