/*
 * Registers the components first, because the scene being loaded refers to them by name.
 */
#include "game/GameScene.h"

#include "game/GameComponents.h"

#include "engine/assets/TemplateLoader.h"
#include "engine/core/Runtime.h"

bool LoadGameScene(engine::Runtime& runtime)
{
    RegisterGameComponents(runtime.Registry());
    return engine::TemplateLoader(runtime).LoadScene(kGAME_SCENE_PATH);
}
