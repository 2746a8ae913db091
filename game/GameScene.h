#pragma once

namespace engine {
class Runtime;
}

// The scene every run starts from.
inline constexpr char const* kGAME_SCENE_PATH = "Scenes/Main";

// Registers the game's components with the runtime and loads the game's scene; its start-up script then
// runs on the first frame.
bool LoadGameScene(engine::Runtime& runtime);
