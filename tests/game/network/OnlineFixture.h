#pragma once

#include "tests/devserver/ServerFixture.h"
#include "tests/support/TestRuntime.h"

#include "game/network/BackendManager.h"
#include "framework/network/DeploymentSettings.h"
#include "game/network/NetworkManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace testing_support {

// Points the game's online clients at a backend ("http://127.0.0.1:PORT/api").
inline void UseBackend(std::string const& backendUrl)
{
    // The content and promotion hosts stay where the test's game has them (the shared backend of the test
    // program, or none). A test's runtime has set the settings already, so no deployment file is looked for.
    DeploymentSettings settings = DeploymentSettings::Current();
    settings.BACKEND_URL = backendUrl;
    DeploymentSettings::Set(settings);
}

// A headless runtime whose backend client and server requests talk to a development backend of its own
// on loopback.
struct OnlineGame {
    DevBackend server { FixtureFiles("sqlite") };
    TestRuntime rt;

    // With checked, the backend's dependency check has passed.
    explicit OnlineGame(bool checked = true)
    {
        UseBackend(BackendUrl());
        NetworkManager::Instance().UseBackendSession();
        if (checked)
            CheckDependencies();
    }

    std::string BackendUrl() const { return server.BackendUrl(); }

    void CheckDependencies()
    {
        BackendManager& backend = BackendManager::Instance();
        backend.Initialization();
        std::optional<bool> answer;
        backend.CheckAndFixDependenciesAsync([&](bool ok) { answer = ok; });
        ASSERT_TRUE(rt.StepUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(*answer);
    }

    // Runs one sign-in of the backend client to its answer (nullopt when none came in time).
    std::optional<BackendManager::kAUTH_STATE> SignIn(void (BackendManager::*signIn)(BackendManager::AuthCallback))
    {
        std::optional<BackendManager::kAUTH_STATE> answer;
        (BackendManager::Instance().*signIn)([&answer](BackendManager::kAUTH_STATE state) { answer = state; });
        rt.StepUntil([&] { return answer.has_value(); });
        return answer;
    }

    std::optional<bool> Link()
    {
        std::optional<bool> answer;
        BackendManager::Instance().LinkWithPlayGames([&answer](bool ok) { answer = ok; });
        rt.StepUntil([&] { return answer.has_value(); });
        return answer;
    }
};

}
