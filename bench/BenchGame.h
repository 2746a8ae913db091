// What the benchmarks that drive the whole game share: a temporary folder, the development backend on a
// free loopback port serving the build's content host folder, and the game headless on a fresh data folder
// pointed at that backend. The including program defines CINESTORY_SERVER_SEED_DIR,
// CINESTORY_CONTENT_SERVER_DIR and CINESTORY_RESOURCE_DIR and links the devserver library.
#pragma once

#include "Server.h"

#include "framework/network/DeploymentSettings.h"
#include "game/GameScene.h"

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench_game {

// A temporary folder removed with the object.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        char pattern[] = "/tmp/cinestory-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;
};

// The development backend on a free loopback port, serving the build's content host folder.
struct Backend {
    TempFolder folder;
    devserver::Server server { Options(folder.path) };
    std::string base = "http://127.0.0.1:" + std::to_string(server.Start());

    static devserver::ServerOptions Options(std::filesystem::path const& root)
    {
        devserver::ServerOptions options;
        options.dataDir = root / "data";
        options.contentDir = CINESTORY_CONTENT_SERVER_DIR;
        options.seedDir = CINESTORY_SERVER_SEED_DIR;
        options.threads = 8;
        return options;
    }
    ~Backend() { server.Stop(); }
};

// The game headless on a fresh data folder, pointed at the backend at base.
struct HeadlessGame {
    TempFolder data;
    engine::HeadlessPlatform platform;
    std::unique_ptr<engine::Runtime> runtime;

    explicit HeadlessGame(std::string const& base)
    {
        engine::Application::SetDataPath(data.path);
        engine::RuntimeOptions options;
        options.resourceRoot = CINESTORY_RESOURCE_DIR;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->SetPlatform(&platform);
        DeploymentSettings::Set({ base + "/api", base, base });
        if (!LoadGameScene(*runtime))
            throw std::runtime_error("the game scene did not load");
    }
    ~HeadlessGame()
    {
        runtime.reset();
        engine::Application::SetDataPath({});
    }
    HeadlessGame(HeadlessGame const&) = delete;
    HeadlessGame& operator=(HeadlessGame const&) = delete;
};

}
