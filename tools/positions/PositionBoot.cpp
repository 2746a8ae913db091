/*
 * Holds the start-up steps BootGame runs in order: load the scene, ask before each frame whether
 * the title screen stands, then remove it.
 */
#include "PositionBoot.h"

#include "game/GameScene.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/ui/title/UITitle.h"

#include "framework/resource/ResourceManager.h"
#include "framework/ui/UIInstanceManager.h"

namespace positions {

bool LoadScene(engine::Runtime& runtime)
{
    if (!LoadGameScene(runtime))
        return false;
    // The node and spot templates draw with the built packs' sprites.
    if (auto packs = LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR))
        Varnock::ResourceManager::Instance().SetBundleSource(std::move(packs));
    // A host folder that yields no bundle source does not fail the load.
    return true;
}

bool IsStartedUp()
{
    return UIInstanceManager::HasInstance() && UIInstanceManager::Instance().GetObject<UITitle>() != nullptr;
}

void RemoveTitle()
{
    UIInstanceManager::Instance().Destroy<UITitle>();
}

}
