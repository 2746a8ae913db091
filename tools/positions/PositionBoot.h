#pragma once

namespace engine {
class Runtime;
}

namespace positions {

// Runs the game's start-up on runtime until its screens and managers stand, then takes the title away, so
// that the tool's screen is the only one. step advances one frame. False when the game scene cannot load.
template<typename Step>
bool BootGame(engine::Runtime& runtime, Step step);

bool LoadScene(engine::Runtime& runtime);
bool IsStartedUp();
void RemoveTitle();

template<typename Step>
bool BootGame(engine::Runtime& runtime, Step step)
{
    if (!LoadScene(runtime))
        return false;
    // Bounded: the start-up makes its screens within a few frames; a broken one must not hang the tool.
    for (int frame = 0; frame < 600 && !IsStartedUp(); ++frame)
        step();
    if (!IsStartedUp())
        return false;
    RemoveTitle();
    step();
    return true;
}

}
