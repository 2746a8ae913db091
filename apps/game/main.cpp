#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "framework/resource/ResourceManager.h"
#include "game/GameScene.h"
#include "game/manager/LocalContentBundleSource.h"

int main(int, char**)
{
    engine::SdlPlatform platform("Cinestory");
    if (!platform.IsOpen())
        return 1;

    engine::Runtime runtime;
    runtime.SetPlatform(&platform);
    // Without a sound card the game plays on, silently, on the headless output.
    runtime.Audio().SetDevice(std::make_unique<engine::SdlAudioDevice>());
    if (!LoadGameScene(runtime)) {
        engine::Log::Error("The game's scene could not be loaded");
        return 1;
    }
    // Until content bundles are downloaded, the game reads the packs the build put in the local host folder.
    if (auto packs = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR))
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(packs));
    return runtime.Run();
}
